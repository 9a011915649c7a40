// The shared test support this test program uses.
#include "support/SymbolDrawingBuilder.cpp"
