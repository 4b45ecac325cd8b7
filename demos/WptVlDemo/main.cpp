// WptVlDemo: the spell-check and thesaurus components on the word-processor control, with live checking.
#include "demos/DemoCommon.h"
#include "demos/WptVlDemo/WptVlMain.h"

int main() {
    return RunDemo("WptVlDemo", Form1);
}
