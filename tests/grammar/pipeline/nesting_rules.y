/* Includes the rules in turn, which the pipeline does not allow. */
%include included_rules.y
