/* The grammar of one_conflict.y with its rules in a file of their own.
 * shift/reduce conflicts: 1 */
%token P_A 300
%token P_B 301
%token P_C 302
%%
%include included_rules.y
