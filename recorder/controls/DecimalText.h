#pragma once
// Decimal numbers as the user reads and types them: the separator of the
// user's numeric format, three places shown, the stored value always in the
// C locale's form.
#include <afxwin.h>

// The user's decimal separator, "." when the locale gives none.
CString UserDecimalSeparator();

// The value with three decimals and the given separator ("2,500").
CString FormatDecimal(double value, const CString& separator);

// The number at the start of a typed text (blanks around it allowed), with
// the given separator; false when the text starts with no number.
bool ReadLeadingDecimal(const CString& text, const CString& separator, double& value);
