       IDENTIFICATION DIVISION.
       PROGRAM-ID. SEPS.
       DATA DIVISION.
       WORKING-STORAGE SECTION.
       01 I PIC 9.
       01 J PIC 9.
       01 K PIC 9.
       01 TT.
           05 R OCCURS 2.
               10 T PIC 9 OCCURS 2.
       PROCEDURE DIVISION.
           DISPLAY I ,J ;K.
           DISPLAY I,J;K ,, T(1,2) T(1 ,2) T (1 ,;2) ;I.
           MOVE 1 TO I ,J.
           STOP RUN.
