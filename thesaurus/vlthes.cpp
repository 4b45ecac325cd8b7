#include "thesaurus/vlthes.h"

#include "platform/forms/Dialogs.h"
#include "platform/forms/MsgDlg.h"
#include "platform/rtl/IniFiles.h"
#include "thesaurus/vlTDlg.h"

#include <cstdint>

VL_DEFINE_CLASS(TThesaurus, c) {
    // No declared defaults: every property is written to the form stream.
    c.Property("DemandLoad", &TThesaurus::DemandLoad);
    c.Property("FileName", &TThesaurus::FileName);
    c.Property("UseAppDir", &TThesaurus::UseAppDir);
    c.Property("DoubleClicks", &TThesaurus::DoubleClicks);
    c.Property("DialogCaption", &TThesaurus::DialogCaption);
    c.Property("DialogStyle", &TThesaurus::DialogStyle).Idents(FormStyleIdents);
}

namespace {

const Integer HeaderSize = 165;

// Count bytes at Pos of a loaded section; anything outside it is a damaged file. Every read of the file goes
// through here, so none leaves its section, and so none leaves the copy of the file.
inline const Byte* Span(std::span<const Byte> S, Int64 Pos, Int64 Count) {
    if (Pos < 0 || Pos + Count > static_cast<Int64>(S.size())) throw EReadError();
    return S.data() + Pos;
}

inline Byte ByteAt(std::span<const Byte> S, Int64 Pos) {
    return *Span(S, Pos, 1);
}

inline Word WordOf(const Byte* P) {
    return static_cast<Word>(P[0] | (P[1] << 8));
}

inline Word WordAt(std::span<const Byte> S, Int64 Pos) {
    return WordOf(Span(S, Pos, 2));
}

inline Cardinal CardinalAt(std::span<const Byte> S, Int64 Pos) {
    const Byte* b = Span(S, Pos, 4);
    return static_cast<Cardinal>(b[0]) | (static_cast<Cardinal>(b[1]) << 8) |
           (static_cast<Cardinal>(b[2]) << 16) | (static_cast<Cardinal>(b[3]) << 24);
}

// Count 16-bit values at Pos into List, which is emptied first.
inline void ReadWords(std::span<const Byte> S, Int64 Pos, Integer Count, std::vector<Word>& List) {
    const Byte* p = Span(S, Pos, 2 * static_cast<Int64>(Count));
    List.resize(static_cast<size_t>(Count));
    for (Integer i = 0; i < Count; ++i, p += 2) List[static_cast<size_t>(i)] = WordOf(p);
}

// The next Size bytes of the file's copy from At, At moved past them. Size is counted in 64 bits (4 x N
// overflows 32); a negative size, or one larger than what is left of the file, is a short file.
std::span<const Byte> Take(const TFileCopy& File, size_t& At, Int64 Size) {
    if (Size < 0) throw EReadError();
    return File.Take(At, static_cast<uint64_t>(Size));
}

// A 32-bit length field of the file.
Integer IntegerField(const TFileCopy& File, size_t& At) {
    return static_cast<Integer>(CardinalAt(Take(File, At, 4), 0));
}

// Counts the steps of a walk through the graph: a damaged file with a cycle must not walk for ever.
class TStepGuard {
public:
    explicit TStepGuard(Integer Limit) : FLeft(static_cast<Int64>(Limit) + 1) {}
    void Step() {
        if (--FLeft < 0) throw EReadError();
    }

private:
    Int64 FLeft;
};

// Keeps Busy set for the length of a scope, whatever way it is left.
class TBusyScope {
public:
    explicit TBusyScope(bool& Busy) : FBusy(Busy) { FBusy = true; }
    ~TBusyScope() { FBusy = false; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    bool& FBusy;
};

const char* const KindSuffix[5] = {"  (Context)", "  (Noun)", "  (Verb)", "  (Adj.)", "  (Adv.)"};

// A to Z only, as the word taken from the editor is lowered and a replacement's first letter raised.
string LowerAToZ(string S) {
    for (char& c : S)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return S;
}

} // namespace

// ---------------------------------------------------------------------------------------------------------
// Nodes and entries

void TReverseNode::Load(Word Index, std::span<const Byte> NodeStream, std::span<const Byte> LinkStream) {
    const Cardinal v = CardinalAt(NodeStream, 4 * static_cast<Int64>(Index));
    WordEnd = (v >> 23) & 1;
    Tail = (v >> 22) & 1;
    Letter = static_cast<char>(v >> 24);
    HasParent = (v >> 21) & 1;
    SingleChild = (v >> 20) & 1;
    LinkOffset = static_cast<Integer>(v & 0xFFFFF);
    Int64 pos = LinkOffset;
    if (SingleChild) {
        OnlyChild = WordAt(LinkStream, pos);
        pos += 2;
    } else {
        pos += 1 + 2 * static_cast<Int64>(ByteAt(LinkStream, pos));
    }
    if (HasParent) ParentNode = WordAt(LinkStream, pos);
}

void TForwardNode::Load(Word Index, std::span<const Byte> NodeStream, std::span<const Byte> LinkStream) {
    TReverseNode::Load(Index, NodeStream, LinkStream);
    Int64 pos = LinkOffset;
    Integer count = 1;
    if (!SingleChild) count = ByteAt(LinkStream, pos++);
    ReadWords(LinkStream, pos, count, Children);
    pos += 2 * count;
    if (!WordEnd && !Tail) {
        Links.clear();
        return;
    }
    if (HasParent) pos += 2;
    const Integer links = ByteAt(LinkStream, pos++);
    ReadWords(LinkStream, pos, links, Links);
}

void TEntry::Load(Word Index, std::span<const Byte> EntryStream, std::span<const Byte> EntryWordStream) {
    const Int64 at = 14 * static_cast<Int64>(Index);
    Head = WordAt(EntryStream, at);
    Word counts[4];
    for (Integer k = 0; k < 4; ++k) counts[k] = WordAt(EntryStream, at + 2 + 2 * k);
    Int64 pos = static_cast<Integer>(CardinalAt(EntryStream, at + 10));
    if (pos < 0) throw EReadError();
    for (Integer k = 0; k < 4; ++k) {
        ReadWords(EntryWordStream, pos, counts[k], FWordLists[static_cast<size_t>(k)]);
        pos += 2 * static_cast<Int64>(counts[k]);
    }
}

// ---------------------------------------------------------------------------------------------------------
// The component

TThesaurus::TThesaurus(TComponent* AOwner) : TComponent(AOwner) {}

TThesaurus::~TThesaurus() {
    if (FDialogOpen && FDialog) {
        CloseDialog(this);
        // Released dialogs are freed by the message loop; one still there must not call back into us.
        if (FDialog) FDialog->RemoveFreeNotification(this);
        FDialog = nullptr;
    }
    Unload();
}

void TThesaurus::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDialog && FDialog) {
        // The dialog went without CloseDialog (its owner freed it, the program ended): the next lookup
        // must be able to make a new one.
        FDialog = nullptr;
        FDialogOpen = false;
        FEntries.clear();
    }
}

// ---- the file ----

void TThesaurus::LoadFromFile(const string& AFileName) {
    // A file that cannot be opened changes nothing.
    auto file = std::make_unique<const TFileCopy>(ChangeFileExt(AFileName, ".THR"));
    try {
        // Only the lengths are checked here, against the file's size; what the sections hold is checked as
        // it is read, so loading reads none of it.
        size_t at = 0;
        Take(*file, at, HeaderSize);
        const Integer n = IntegerField(*file, at);
        const auto nodes = Take(*file, at, 4 * static_cast<Int64>(n));
        const Integer l = IntegerField(*file, at);
        const auto links = Take(*file, at, l);
        const Word e = WordAt(Take(*file, at, 2), 0);
        const auto entries = Take(*file, at, 14 * static_cast<Int64>(e));
        const Integer w = IntegerField(*file, at);
        const auto entryWords = Take(*file, at, w);
        FFile = std::move(file);
        FNodeStream = nodes;
        FLinkStream = links;
        FEntryStream = entries;
        FEntryWordStream = entryWords;
        NodeCount = n;
        LinkAreaSize = l;
        EntryCount = e;
        EntryWordAreaSize = w;
    } catch (...) {
        FLoaded = false;
        Release();
        throw;
    }
    FLoaded = true;
}

void TThesaurus::GetWord(string& AWord, Word Index) {
    TStepGuard guard(NodeCount);
    TReverseNode node;
    node.Load(Index, FNodeStream, FLinkStream);
    AWord = string(1, node.Letter);
    if (node.Tail) {
        const bool hasParent = node.HasParent;
        const Word parent = node.ParentNode;
        while (node.SingleChild) {
            guard.Step();
            node.Load(node.OnlyChild, FNodeStream, FLinkStream);
            AWord += node.Letter;
        }
        node.HasParent = hasParent;
        node.ParentNode = parent;
    }
    while (node.HasParent && node.ParentNode != 0) {
        guard.Step();
        node.Load(node.ParentNode, FNodeStream, FLinkStream);
        AWord.insert(AWord.begin(), node.Letter);
    }
}

bool TThesaurus::FindWord(const string& AWord, Word& Index) {
    bool found = false;
    Word current = 0;
    TForwardNode n;
    n.Load(0, FNodeStream, FLinkStream);
    size_t at = 0; // the letters before it are matched
    while (at < AWord.size()) {
        if (n.Children.empty()) break;
        // Only a child's letter decides; its record is read once it is chosen. The letter is the top byte of
        // the node's entry.
        bool matched = false;
        for (Word child : n.Children) {
            current = child;
            if (static_cast<char>(ByteAt(FNodeStream, 4 * static_cast<Int64>(child) + 3)) == AWord[at]) {
                matched = true;
                break;
            }
        }
        if (!matched) break;
        ++at;
        n.Load(current, FNodeStream, FLinkStream);
        if (n.WordEnd && at == AWord.size()) {
            found = true;
            break;
        }
        if (n.Tail) {
            if (n.Children.empty()) break;
            TStepGuard guard(NodeCount);
            TReverseNode r;
            string chain;
            Word next = n.Children.front();
            for (;;) {
                guard.Step();
                r.Load(next, FNodeStream, FLinkStream);
                chain += r.Letter;
                // A chain longer than what is left can no longer match; its remaining nodes are not read.
                if (!r.SingleChild || chain.size() > AWord.size() - at) break;
                next = r.OnlyChild;
            }
            found = AWord.compare(at, string::npos, chain) == 0;
            break;
        }
    }
    if (found) Index = current;
    return found;
}

// ---- loading on demand and the file's location ----

void TThesaurus::SetLoaded(bool Value) {
    if (Value == FLoaded) return;
    if (Value)
        LocateAndLoad();
    else
        Unload();
}

void TThesaurus::Unload() {
    if (!FLoaded) return;
    Release();
    FLoaded = false;
}

void TThesaurus::Release() {
    FNodeStream = {};
    FLinkStream = {};
    FEntryStream = {};
    FEntryWordStream = {};
    FFile.reset();
}

void TThesaurus::LocateAndLoad() {
    if (FLoaded || ComponentState().Contains(csDesigning)) return;
    const string folder = ProgramFolder();
    const string path = UseAppDir ? folder + FileName : FileName;
    if (!path.empty() && FileExists(path)) {
        LoadFromFile(path);
        return;
    }
    const string cfg = FileExists(folder + "velmic.cfg") ? folder + "velmic.cfg" : folder + "thesaur.cfg";
    TIniFile ini(cfg);
    const string stored = ini.ReadString("Thesaurus", "File", "");
    if (!stored.empty() && FileExists(stored)) {
        LoadFromFile(stored);
        return;
    }
    if (MessageDlg(
            "The thesaurus file could not be located.\r\nWould you like to try locating the file yourself?",
            mtInformation, TMsgDlgButtons{mbYes, mbNo}, 0) != mrYes)
        return;
    TOpenDialog dialog(this);
    dialog.DefaultExt = "thr";
    dialog.Filter = "Thesaurus Files|*.thr";
    dialog.Title = "Locate Thesaurus File";
    dialog.Options = TOpenOptions{ofPathMustExist, ofFileMustExist};
    if (dialog.Execute() && FileExists(dialog.FileName)) {
        LoadFromFile(dialog.FileName);
        ini.WriteString("Thesaurus", "File", dialog.FileName);
    }
}

// ---- the dialog ----

bool TThesaurus::ShowDialog() {
    if (FDialogOpen) {
        if (FDialog && FDialog->Visible()) FDialog->Show(); // to the front, active
        return false;
    }
    FDialog = new TThesaurusDialog(Owner());
    FDialog->FreeNotification(this);
    FDialog->Font()->SetSize(8);
    FDialog->ContextEdit->Items()->Assign(FHistory);
    FDialogOpen = true;
    FDialog->SetCaption(DialogCaption);
    FDialog->SetFormStyle(DialogStyle);
    if (HaveBounds) {
        FDialog->SetBounds(Bounds.Left, Bounds.Top, Bounds.Width, Bounds.Height);
    } else {
        const Integer w = FDialog->Width();
        const Integer h = FDialog->Height();
        FDialog->SetBounds(ScreenInstance().Width / 2 - w / 2, ScreenInstance().Height / 2 - h / 2, w, h);
    }
    HaveBounds = true;

    TThesaurusDialog& d = *FDialog;
    d.LookupButton->OnClick = [this](TObject* Sender) { LookupClick(Sender); };
    d.ReplaceButton->OnClick = [this](TObject* Sender) { ReplaceClick(Sender); };
    d.CancelButton->OnClick = [this](TObject* Sender) { CloseDialog(Sender); };
    d.ContextEdit->OnChange = [this](TObject* Sender) { ContextChange(Sender); };
    const TNotifyEvent meaning = [this](TObject* Sender) { LookupListClick(Sender); };
    const TNotifyEvent synonym = [this](TObject* Sender) { SynonymClick(Sender); };
    if (DoubleClicks) {
        d.Lookup->OnDblClick = meaning;
        for (Integer k = 1; k <= 4; ++k) d.WordList(k)->OnDblClick = synonym;
    } else {
        d.Lookup->OnClick = meaning;
        for (Integer k = 1; k <= 4; ++k) d.WordList(k)->OnClick = synonym;
    }
    return true;
}

void TThesaurus::PlaceDialog(Integer Left, Integer Top, Integer Width, Integer Height) {
    const TScreen& screen = ScreenInstance();
    if (Left < 0) Left = 0;
    if (Left + Width > screen.Width) Left = screen.Width - Width;
    if (Top < 0) Top = 0;
    if (Top + Height > screen.Height) Top = screen.Height - Height;
    FDialog->SetBounds(Left, Top, FDialog->Width(), FDialog->Height());
}

void TThesaurus::ClearLookupList() {
    if (FDialog) FDialog->Lookup->Clear();
    FEntries.clear();
}

void TThesaurus::Lookup(const string& AWord) {
    TBusyScope busy(FBusy);
    ClearLookupList();
    TListBox& lines = *FDialog->Lookup;
    Word index = 0;
    if (!FindWord(AWord, index)) {
        lines.Items()->Add("Not Found.");
        return;
    }
    TForwardNode node;
    node.Load(index, FNodeStream, FLinkStream);
    for (Word link : node.Links) {
        // Owned before it is read, so that a read error loses nothing.
        FEntries.push_back(std::make_unique<TEntry>());
        TEntry* entry = FEntries.back().get();
        entry->Load(static_cast<Word>(link / 5), FEntryStream, FEntryWordStream);
        entry->Kind = link % 5;
        string head;
        GetWord(head, entry->Head);
        if (entry->Kind == 0) ShowEntry(entry);
        lines.Items()->AddObject(head + KindSuffix[entry->Kind], entry);
    }
}

void TThesaurus::ShowEntry(TEntry* Entry) {
    TBusyScope busy(FBusy);
    TThesaurusDialog& d = *FDialog;
    string topic;
    GetWord(topic, Entry->Head);
    TStrings& topics = *d.ContextEdit->Items();
    if (topics.IndexOf(topic) < 0) topics.Insert(0, topic);
    d.ContextEdit->SetItemIndex(topics.IndexOf(topic));
    for (Integer k = 1; k <= 4; ++k) {
        TListBox& list = *d.WordList(k);
        const std::vector<Word>& words = Entry->WordLists(k);
        list.Items()->BeginUpdate();
        try {
            list.Clear();
            string w;
            for (Word node : words) {
                GetWord(w, node);
                list.Items()->Add(w);
            }
        } catch (...) {
            list.Items()->EndUpdate();
            throw;
        }
        list.Items()->EndUpdate();
        d.Sheet(k)->SetTabVisible(!words.empty());
    }
    if (Entry->Kind == 0) {
        // The first part of speech the topic has: a topic without nouns would otherwise open on the hidden
        // noun page, an empty pane under tabs none of which is selected.
        TTabSheet* first = d.Sheet1;
        for (Integer k = 4; k >= 1; --k)
            if (d.Sheet(k)->TabVisible()) first = d.Sheet(k);
        d.PageControl->SetActivePage(first);
    } else if (Entry->Kind >= 1 && Entry->Kind <= 4) {
        d.PageControl->SetActivePage(d.Sheet(Entry->Kind));
        TListBox& list = *d.WordList(Entry->Kind);
        const Integer at = list.Items()->IndexOf(d.WordEdit->Text());
        if (at >= 0) list.SetItemIndex(at);
    }
}

// ---- the dialog's handlers ----

void TThesaurus::LookupClick(TObject*) {
    if (FBusy || !FDialog) return;
    const string text = FDialog->WordEdit->Text();
    if (!text.empty()) Lookup(text);
}

void TThesaurus::LookupListClick(TObject*) {
    if (FBusy || !FDialog) return;
    TListBox& lines = *FDialog->Lookup;
    const Integer i = lines.ItemIndex();
    if (i < 0) return;
    if (auto* entry = dynamic_cast<TEntry*>(lines.Items()->Objects(i))) ShowEntry(entry);
}

void TThesaurus::SynonymClick(TObject* Sender) {
    if (FBusy || !FDialog) return;
    auto* list = dynamic_cast<TListBox*>(Sender);
    if (!list || list->ItemIndex() < 0) return;
    FDialog->WordEdit->SetText(list->Items()->Strings(list->ItemIndex()));
    LookupClick(Sender);
}

void TThesaurus::ContextChange(TObject* Sender) {
    if (FBusy || !FDialog) return;
    TComboBox& box = *FDialog->ContextEdit;
    if (box.ItemIndex() < 0) return;
    FDialog->WordEdit->SetText(box.Items()->Strings(box.ItemIndex()));
    LookupClick(Sender);
}

void TThesaurus::ReplaceClick(TObject*) {
    if (!FDialog) return;
    const string text = FDialog->WordEdit->Text();
    FDialog->SetModalResult(mrCancel);
    CloseDialog(this);
    FReplacement = text;
}

void TThesaurus::CloseDialog(TObject*) {
    while (FBusy) Application->ProcessMessages();
    FReplacement.clear();
    if (DemandLoad) SetLoaded(false);
    ClearLookupList();
    FDialogOpen = false;
    if (!FDialog) return;
    FHistory.Assign(*FDialog->ContextEdit->Items());
    Bounds = TDialogBounds{FDialog->Left(), FDialog->Top(), FDialog->Width(), FDialog->Height()};
    FDialog->Release();
}

// ---- the lookups ----

void TThesaurus::LookupControl(TControl* Control) {
    FParser = ParserForControl(Control);
    RunLookup(FParser);
}

void TThesaurus::LookupParser(std::unique_ptr<TParser> AParser) {
    RunLookup(AParser);
}

void TThesaurus::RunLookup(std::unique_ptr<TParser>& P) {
    // The parser is freed on every way out.
    struct TFree {
        std::unique_ptr<TParser>& Parser;
        ~TFree() { FreeParser(std::move(Parser)); }
    } freeParser{P};

    if (!ShowDialog()) return;
    if (!P) {
        CloseDialog(this);
        return;
    }
    string word;
    // A dialog left open by an error would turn every later lookup into bringing it to front.
    try {
        P->StartAtCursor();
        P->MoveToWordStart();
        P->GetNextWord(word);
        P->SelectWord();
        SetLoaded(true);
        if (!FLoaded) {
            MessageDlg("Unable to load thesaurus file.", mtError, TMsgDlgButtons{mbOK}, 0);
            CloseDialog(this);
            return;
        }
        FDialog->WordEdit->SetText(LowerAToZ(word));
        LookupClick(this);
        TRect r;
        P->GetWordRect(r);
        if (r.Left != -1) {
            const Integer h = FDialog->Height();
            if (h + r.Bottom < ScreenInstance().Height)
                PlaceDialog(r.Left, r.Bottom + 2, FDialog->Width(), h);
            else
                PlaceDialog(r.Left, r.Top - h - 2, FDialog->Width(), h);
        }
    } catch (...) {
        if (FDialogOpen) CloseDialog(this);
        throw;
    }
    FDialog->ShowModal();
    // Closed some other way than by its buttons (the window system's close, the program ending).
    if (FDialogOpen) CloseDialog(this);
    if (!FReplacement.empty()) {
        string replacement = FReplacement;
        if (!word.empty() && word[0] >= 'A' && word[0] <= 'Z' && replacement[0] >= 'a' &&
            replacement[0] <= 'z')
            replacement[0] = static_cast<char>(replacement[0] - 'a' + 'A');
        P->ReplaceWord(replacement);
    }
}
