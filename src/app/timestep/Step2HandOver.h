#pragma once
// "Next >" of the two step-2 windows of the time-step wizard (frmTS2, frmTS2C): the empty factor rows
// dropped, the factor globals filled from the rows that are left, the window hidden and step 3 shown
// with the factors listed.
namespace vorda {

class ModelBuilder;

// In order: the window disabled; every row ticked exactly when it has no file (the user's ticks are
// overwritten); with no named row every tick cleared, "You Must Enter at Least One Factor!" and false.
// Otherwise "Delete Checked" drops the empty rows; FactorCount, ModelGridHeader (factor 1's five header
// values), FactorWeights (linear: each weight text rounded, halves to even) and FactorHeaderLines are
// filled afresh; CompositeGrid is left empty (the run sizes it from ModelGridHeader); the window hides
// and step 3 is shown with lstFactors holding the rows' file names, then brought up to date with the
// calendar (updateMe). The window is enabled again on every way out.
//
// A factor grid that can no longer be read throws UserError naming it, with step 2 still shown; the
// rows dropped so far stay dropped. When step 3 cannot be shown step 2 is shown again and false
// returned.
bool handOverFactors(ModelBuilder& step2, bool linearWeights);

}  // namespace vorda
