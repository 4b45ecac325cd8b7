// The thesaurus: a read-only file of a letter graph of words and a table of topics with their synonyms by
// part of speech, the small classes that decode one node or one topic from the loaded file, and the
// TThesaurus component that finds the word at an editor's caret, shows the lookup dialog and replaces the
// word.
#pragma once

#include "platform/classes/Component.h"
#include "platform/forms/Forms.h"
#include "platform/rtl/Classes.h"
#include "spelling/vlparse.h"

#include <array>
#include <memory>
#include <span>
#include <vector>

class TThesaurusDialog;

// A node decoded for walking upwards: its letter and flags, its only child and its parent.
class TReverseNode : public TObject {
public:
    TReverseNode() = default;
    virtual ~TReverseNode() = default;
    // Decodes node Index; a node or record beyond its section raises EReadError.
    virtual void Load(Word Index, std::span<const Byte> NodeStream, std::span<const Byte> LinkStream);

    Integer LinkOffset = 0;
    bool WordEnd = false;
    bool Tail = false;
    bool HasParent = false;
    bool SingleChild = false;
    Word ParentNode = 0; // valid when HasParent
    Word OnlyChild = 0;  // valid when SingleChild
    char Letter = 0;
};

// A node with its whole record: children and, for a word's node, its links (entry * 5 + kind).
class TForwardNode : public TReverseNode {
public:
    void Load(Word Index, std::span<const Byte> NodeStream, std::span<const Byte> LinkStream) override;

    std::vector<Word> Children;
    std::vector<Word> Links;
};

// One topic: its head word's node and four lists of word nodes (nouns, verbs, adjectives, adverbs at 1 to 4).
class TEntry : public TObject {
public:
    TEntry() = default;
    virtual ~TEntry() = default;
    // An entry or list beyond its section raises EReadError.
    virtual void Load(Word Index, std::span<const Byte> EntryStream, std::span<const Byte> EntryWordStream);

    Integer Kind = 0; // how the topic was reached: 0 its head, 1 to 4 a list
    Word Head = 0;
    std::vector<Word>& WordLists(Integer K) { return FWordLists.at(static_cast<size_t>(K - 1)); }

private:
    std::array<std::vector<Word>, 4> FWordLists;
};

// The last place and size of the lookup dialog.
struct TDialogBounds {
    Integer Left = 0;
    Integer Top = 0;
    Integer Width = 0;
    Integer Height = 0;
};

class TThesaurus : public TComponent {
    VL_CLASS(TThesaurus, TComponent)
public:
    explicit TThesaurus(TComponent* AOwner);
    // Closes an open dialog, unloads the file.
    ~TThesaurus() override;

    // ---- published ----
    bool DemandLoad = true; // unload the file each time the dialog closes
    string FileName = "VELMIC.THR";
    bool UseAppDir = true;     // FileName is in the program's folder
    bool DoubleClicks = false; // the lists act on a double click instead of a click
    string DialogCaption = "Thesaurus Lookup:";
    TFormStyle DialogStyle = fsStayOnTop;

    // ---- the lookups ----
    // Looks up the word at the caret of an edit, memo or rich edit and replaces it with the word chosen.
    void LookupControl(TControl* Control);
    // The same through a parser the caller made; the component frees it before returning, on every path.
    void LookupParser(std::unique_ptr<TParser> AParser);

    // ---- the file ----
    // Maps the file (its extension read as ".THR") read-only and finds its four sections in it. EFOpenError
    // when it cannot be opened (nothing is changed), EReadError when it is short or a length is impossible;
    // Loaded is then False and nothing is held.
    void LoadFromFile(const string& AFileName);
    // The text of the word of node Index; EReadError on damaged data.
    virtual void GetWord(string& AWord, Word Index);
    // True with Index set to the word's node when the word is in the graph, byte for byte.
    virtual bool FindWord(const string& AWord, Word& Index);
    void SetLoaded(bool Value);
    // The property Loaded; named apart from TComponent::Loaded, the hook that runs after a form is read.
    bool IsLoaded() const { return FLoaded; }

    // ---- state, open to the demo programs and tests ----
    bool DialogOpen() const { return FDialogOpen; }
    TThesaurusDialog* Dialog() const { return FDialog; }
    TStringList& History() { return FHistory; }
    bool HaveBounds = false;
    TDialogBounds Bounds;
    const string& Replacement() const { return FReplacement; }

    // The loaded file. The four sections are read in place from its copy in memory; empty when nothing is
    // loaded.
    Integer NodeCount = 0;
    Integer LinkAreaSize = 0;
    Word EntryCount = 0;
    Integer EntryWordAreaSize = 0;
    std::span<const Byte> NodeStream() const { return FNodeStream; }
    std::span<const Byte> LinkStream() const { return FLinkStream; }
    std::span<const Byte> EntryStream() const { return FEntryStream; }
    std::span<const Byte> EntryWordStream() const { return FEntryWordStream; }

    // ---- the dialog's handlers ----
    void LookupClick(TObject* Sender);
    void ReplaceClick(TObject* Sender);
    void CloseDialog(TObject* Sender);
    void LookupListClick(TObject* Sender);
    void SynonymClick(TObject* Sender);
    void ContextChange(TObject* Sender);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    void LocateAndLoad();
    void Unload();
    // Lets go of the copy and empties the four sections.
    void Release();
    bool ShowDialog();
    void PlaceDialog(Integer Left, Integer Top, Integer Width, Integer Height);
    void Lookup(const string& AWord);
    void ShowEntry(TEntry* Entry);
    void ClearLookupList();
    // The lookup on a parser already made (the common part of both entry points).
    void RunLookup(std::unique_ptr<TParser>& P);

    bool FLoaded = false;
    bool FDialogOpen = false;
    TThesaurusDialog* FDialog = nullptr;
    TStringList FHistory;
    // The loaded file, copied whole into memory at the load, so that nothing done to the file afterwards
    // reaches a lookup. The copy lives as long as the sections that point into it.
    std::unique_ptr<const TFileCopy> FFile;
    std::span<const Byte> FNodeStream;
    std::span<const Byte> FLinkStream;
    std::span<const Byte> FEntryStream;
    std::span<const Byte> FEntryWordStream;
    bool FBusy = false;
    string FReplacement;
    std::unique_ptr<TParser> FParser; // the parser of a running LookupControl
    // The topics the meanings list shows, one per line that has one; freed with the list.
    std::vector<std::unique_ptr<TEntry>> FEntries;
};
