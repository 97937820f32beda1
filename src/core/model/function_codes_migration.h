#pragma once
// Function codes and output-function values of projects written by older program
// versions, translated to today's numbering.
namespace orbelle {

// Function code `code` of a project of program version `version` (e.g. 100, 110, 112).
// Codes outside every translated range stay as they are.
int convert_funktion(int code, int version);

// Output-function value `value` (list index in the low six bits, flags above them) of
// a project of program version `version`.
int convert_ausgang(int value, int version);

}  // namespace orbelle
