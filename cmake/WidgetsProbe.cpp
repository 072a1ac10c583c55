// Must not compile: it is built with a core library's settings by the test
// "core_rejects_widgets", which passes when this build fails.
#include <QtWidgets/QWidget>

int main() { return 0; }
