/* The rules of included.y. */
s : a P_B P_C | P_A P_B P_B ;
a : P_A ;
