// TSMVlDemo: the spell-check and thesaurus components on the syntax memo, with its own live spelling.
#include "demos/DemoCommon.h"
#include "demos/TSMVlDemo/TSMVlMain.h"

int main() {
    return RunDemo("TSMVlDemo", Form1);
}
