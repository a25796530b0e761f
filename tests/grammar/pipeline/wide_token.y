/* A token code beyond 16 bits: the check table holds the code of every
 * token that a state shifts, so 40000 does not fit its cells.
 * shift/reduce conflicts: 0 */
%token P_A 40000
%token P_B 301
%%
s : P_A P_B ;
%%
