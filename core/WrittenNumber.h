#pragma once
// A number as a statement that wrote it as text stored it: rows written with
// bound values keep the values earlier rows hold.

// The value its fixed-point text with that many decimals ("%.*f") reads as;
// halves round as that text rounds them.
double AsWritten(double value, int decimals);
