// Built into this test program for the route tests over real drawings.
#include "support/SymbolDrawingBuilder.cpp"
