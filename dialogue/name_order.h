#ifndef PIROLDA_DIALOGUE_NAME_ORDER_H
#define PIROLDA_DIALOGUE_NAME_ORDER_H

#include <wx/string.h>

// Compares two names in the order a person reads them: letters without regard to case,
// an accented letter with its base letter (ö and ő just after o, ü and ű just after u, as
// Hungarian sorts), runs of digits by their value ("kep2" before "kep10"). Names that
// read the same are ordered by case and accents, then by their characters, so that only
// equal names compare equal. Negative, zero or positive.
int CompareNames(const wxString& a, const wxString& b);

#endif
