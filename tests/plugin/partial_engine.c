/* A stand-in engine for the tests of the binding: it exports Analyze and Cancel, but not FreeString or
   AnalyzeAnsi. */
void Analyze(void) {}
void Cancel(void) {}
