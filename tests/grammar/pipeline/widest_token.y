/* The largest token code that still fits the 16-bit cells.
 * shift/reduce conflicts: 0 */
%token P_A 32767
%token P_B 301
%%
s : P_A P_B ;
%%
