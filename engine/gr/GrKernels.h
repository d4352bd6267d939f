#pragma once
// The work routines behind the fills and the image transfers come in two kinds: fast ones
// that work on whole bytes and runs, and generic ones that go dot by dot and serve every
// case (a transfer with a scale that is not a whole number always takes the generic one).
// Both give the same dots; tests switch to the generic ones to hold the fast ones against
// them. The engine itself never switches.
namespace grkernels {

void UseGeneric(bool on);
bool Generic();

}  // namespace grkernels
