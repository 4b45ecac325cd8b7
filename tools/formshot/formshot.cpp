// formshot: renders an embedded form resource to a PNG file through Qt's offscreen platform, for reviews and
// tests. The form is made by its own class when the program has it (so its constructor and Loaded run as in
// the library), else as a plain form read from the resource.
//
//   formshot TVELMICSPELLDIALOG spell.png
#include "platform/backend/BackendFactory.h"
#include "platform/backend/QtBackend.h"
#include "platform/classes/Filer.h"
#include "platform/classes/Resources.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/SysUtils.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The class named at the top of a form resource.
string RootClassName(const string& Data) {
    TStringStream stream(Data);
    TReader reader(stream);
    reader.ReadSignature();
    return reader.ReadStr();
}

TCustomForm* MakeForm(const string& ResName) {
    const string* data = FindResourceData(ResName);
    if (!data) throw EResNotFound(ResName);
    const TClass cls = GetClass(RootClassName(*data));
    if (cls && cls->Create) {
        TComponent* made = cls->Create(Application);
        if (auto* form = dynamic_cast<TCustomForm*>(made)) {
            if (form->ComponentCount() == 0) ReadComponentRes(ResName, *form);
            return form;
        }
        delete made;
    }
    return new TForm(Application, ResName);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: formshot <form resource name> <picture.png>\n");
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    InstallQtBackend();
    try {
        TCustomForm* form = MakeForm(argv[1]);
        form->Show();
        Application->ProcessMessages();
        const string folder = ExtractFileDir(ExpandFileName(argv[2]));
        if (!folder.empty()) ForceDirectories(folder);
        if (!QtSaveFormImage(*form, argv[2])) {
            std::fprintf(stderr, "formshot: cannot write %s\n", argv[2]);
            return 1;
        }
        std::printf("%s: %d x %d -> %s\n", argv[1], form->Width(), form->Height(), argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "formshot: %s\n", e.what());
        return 1;
    }
    return 0;
}
