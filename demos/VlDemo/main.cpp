// VlDemo: the spell-check and thesaurus components on a plain rich edit.
#include "demos/DemoCommon.h"
#include "demos/VlDemo/demofrm.h"

int main() {
    return RunDemo("VlDemo", VelmicDemo);
}
