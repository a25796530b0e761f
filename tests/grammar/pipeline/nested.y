/* Includes a file that includes another.
 * shift/reduce conflicts: 1 */
%token P_A 300
%token P_B 301
%token P_C 302
%%
%include nesting_rules.y
