#include "extraction/StoreText.h"

#include <ostream>

std::ostream& operator<<(std::ostream& out, const StoreText& text) { return out << text.str(); }
