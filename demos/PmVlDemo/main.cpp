// PmVlDemo: the spell-check and thesaurus components on a plus memo with inline formatting.
#include "demos/DemoCommon.h"
#include "demos/PmVlDemo/PMVlMain.h"

int main() {
    return RunDemo("PmVlDemo", Form1);
}
