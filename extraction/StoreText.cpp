/*
 * Defines the program-wide count of owned copies and prints texts.
 */
#include "extraction/StoreText.h"

#include <ostream>

std::size_t StoreText::s_ownedCopies = 0;

std::ostream& operator<<(std::ostream& out, const StoreText& text) { return out << text.str(); }
