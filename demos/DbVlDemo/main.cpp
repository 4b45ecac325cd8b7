// DbVlDemo: the spell-check and thesaurus components on a data-aware rich edit over an SQLite table.
#include "demos/DbVlDemo/DbVlMain.h"
#include "demos/DemoCommon.h"

int main() {
    return RunDemo("DbVlDemo", Form1);
}
