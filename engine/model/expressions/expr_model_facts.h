// The expression classes' answers to the code model's expression seam (expression_facts.h), installed
// while an expression manager exists unless another service (a test's fake) is installed already.
#pragma once

namespace rux {

class TExprManager;

void InstallExpressionFacts(TExprManager* Manager);
void UninstallExpressionFacts(TExprManager* Manager);

} // namespace rux
