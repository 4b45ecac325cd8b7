/*
 * Tests pin down the string list, pointer list and stream classes: how a string list compares
 * entries without regard to case, keeps or rejects duplicates once sorted, splits and joins text,
 * loads and saves files and reports bad indexes; how a pointer list goes by identity; and how
 * memory, string and file streams read, size, copy and fail. SortedList gives the sorted lists the
 * tests share, with Duplicates set before sorting is turned on. Files live in a TempFolder made
 * for each test, and Items gives a list's entries for the matchers.
 */
#include "platform/rtl/Classes.h"
#include "tests/support/StringItems.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Defaults to dupIgnore, the rule most sorted tests here rely on.
TStringList SortedList(TDuplicates duplicates = dupIgnore) {
    TStringList list;
    list.Duplicates = duplicates;
    list.SetSorted(true);
    return list;
}

TEST(RtlStringList, UnsortedAddKeepsOrderAndDuplicates) {
    TStringList list;
    // Add on an unsorted list appends and returns the new index, so "B" is kept beside "b".
    EXPECT_EQ(list.Add("b"), 0);
    EXPECT_EQ(list.Add("a"), 1);
    EXPECT_EQ(list.Add("B"), 2);
    EXPECT_THAT(Items(list), ElementsAre("b", "a", "B"));
    EXPECT_EQ(list.IndexOf("B"), 0); // the first entry equal without regard to case
    // The case-blind compare reaches bytes above 0x7F too: nothing matches before the entry is
    // added, and afterwards the form differing in case finds index 3.
    EXPECT_EQ(list.IndexOf("\xC9t\xC9"), -1);
    list.Add("\xE9t\xE9");
    EXPECT_EQ(list.IndexOf("\xC9T\xC9"), 3);
    EXPECT_EQ(list.IndexOf("b "), -1); // whole text only
}

TEST(RtlStringList, SortedDupIgnoreReturnsTheHeldEntry) {
    TStringList list = SortedList();
    for (const char* s : {"pear", "Apple", "fig",
                          "\xE9"
                          "clair",
                          "zoo"})
        list.Add(s);
    // Sorting goes without regard to case, so "Apple" comes first, and the entry whose first byte
    // is above 0x7F sorts after "zoo".
    EXPECT_THAT(Items(list), ElementsAre("Apple", "fig", "pear", "zoo",
                                         "\xE9"
                                         "clair"));
    // Under dupIgnore an entry equal but for case adds nothing and returns the held entry's index:
    // 0 for "APPLE", 4 for the upper-case variant of the last entry, and Count stays 5.
    EXPECT_EQ(list.Add("APPLE"), 0);
    EXPECT_EQ(list.Add("\xC9"
                       "CLAIR"),
              4);
    EXPECT_EQ(list.Count(), 5);
    EXPECT_EQ(list[0], "Apple"); // the held spelling stays
    // "grape" sorts between "fig" and "pear", which pushes "pear" to 3.
    EXPECT_EQ(list.Add("grape"), 2);
    Integer index = -1;
    EXPECT_TRUE(list.Find("PEAR", index));
    EXPECT_EQ(index, 3);
    // On a miss Find returns false; the index it leaves, 3, is also where "kiwi" would be
    // inserted.
    EXPECT_FALSE(list.Find("kiwi", index));
    EXPECT_EQ(index, 3);
    EXPECT_EQ(list.IndexOf("ZOO"), 4);
    EXPECT_EQ(list.IndexOf("kiwi"), -1);
}

TEST(RtlStringList, SortedDupErrorAndDupAccept) {
    TStringList strict = SortedList(dupError);
    strict.Add("a");
    EXPECT_THROW(strict.Add("A"), EListError);
    // A line clashing with another under dupError throws, and the list still holds "a" afterwards,
    // so the failed SetText leaves the earlier contents.
    EXPECT_THROW(strict.SetText("x\nX\n"), EListError);
    EXPECT_THAT(Items(strict), ElementsAre("a"));

    TStringList loose = SortedList(dupAccept);
    loose.Add("b");
    loose.Add("a");
    loose.Add("B");
    // dupAccept keeps "B" beside the held "b", placed after it.
    EXPECT_THAT(Items(loose), ElementsAre("a", "b", "B"));
}

// AddUnordered ends where Add one by one ends, whatever the order of the additions and the reads between
// them; duplicates are told at once.
TEST(RtlStringList, AddUnorderedEndsAsAddWould) {
    // The additions repeat each other and the held "fig" in other cases, so both duplicate rules
    // are exercised.
    const std::vector<string> additions = {"pear",   "Apple", "fig", "apple", "Zoo", "kiwi",  "PEAR",
                                           "banana", "Fig",   "a",   "A",     "zoo", "mango", "b"};
    // readEvery 0 never reads between additions; 1 and 3 put IndexOf checks between them, so
    // answers must match whether or not a read comes in between.
    for (const TDuplicates duplicates : {dupIgnore, dupAccept})
        for (const size_t readEvery : {size_t(0), size_t(1), size_t(3)}) {
            SCOPED_TRACE(testing::Message() << "duplicates " << duplicates << ", a read every " << readEvery);
            TStringList byAdd = SortedList(duplicates), unordered = SortedList(duplicates);
            for (const char* held : {"fig", "cherry"}) {
                byAdd.Add(held);
                unordered.Add(held);
            }
            for (size_t i = 0; i < additions.size(); ++i) {
                const Integer before = byAdd.Count();
                byAdd.Add(additions[i]);
                // AddUnordered returns whether the entry was kept, which must equal whether Add
                // grew the list.
                EXPECT_EQ(unordered.AddUnordered(additions[i]), byAdd.Count() > before) << additions[i];
                EXPECT_EQ(unordered.Count(), byAdd.Count());
                if (readEvery != 0 && i % readEvery == 0) {
                    EXPECT_EQ(unordered.IndexOf(additions[i]), byAdd.IndexOf(additions[i]));
                }
            }
            EXPECT_EQ(Items(unordered), Items(byAdd));
            Integer index;
            EXPECT_TRUE(unordered.Find("MANGO", index));
            EXPECT_EQ(unordered[index], "mango");
        }
    // Under dupError the clash throws at the AddUnordered call itself: "A" against the added "a",
    // "B" against the held "b".
    TStringList strict = SortedList(dupError);
    strict.Add("b");
    EXPECT_TRUE(strict.AddUnordered("a"));
    EXPECT_THROW(strict.AddUnordered("A"), EListError);
    EXPECT_THROW(strict.AddUnordered("B"), EListError);
    EXPECT_THAT(Items(strict), ElementsAre("a", "b"));
    TStringList plain;
    // On an unsorted list AddUnordered appends in call order.
    EXPECT_TRUE(plain.AddUnordered("b"));
    EXPECT_TRUE(plain.AddUnordered("a"));
    EXPECT_THAT(Items(plain), ElementsAre("b", "a"));
}

TEST(RtlStringList, TurningSortingOnSortsAnewAndKeepsDuplicates) {
    TStringList list = SortedList();
    list.Add("alpha");
    list.Add("beta");
    // Put and Insert raise EListError while the list is sorted, so sorting is turned off before
    // the entries are overwritten.
    EXPECT_THROW(list.Put(0, "x"), EListError);
    EXPECT_THROW(list.Insert(0, "x"), EListError);
    list.SetSorted(false);
    list.Put(0, "Beta");
    list.Put(1, "BETA");
    list.Add("Alpha");
    // Sorting anew keeps all three entries even under dupIgnore, with "Beta" still ahead of
    // "BETA".
    list.SetSorted(true);
    EXPECT_THAT(Items(list), ElementsAre("Alpha", "Beta", "BETA"));
    EXPECT_EQ(list.Add("beta"), 1); // a duplicate already held is found, not added
    EXPECT_EQ(list.Count(), 3);
}

TEST(RtlStringList, IndexErrorsNameTheIndex) {
    TStringList list;
    for (const char* s : {"a", "b", "c", "d", "e"}) list.Add(s);
    try {
        (void)list[5];
        FAIL() << "no exception";
    } catch (const EListError& e) {
        // The message carries the index that was passed.
        EXPECT_EQ(e.Message(), "List index out of bounds (5)");
    }
    EXPECT_THROW(list.Delete(-1), EListError);
    EXPECT_THROW(list.Put(5, "x"), EListError);
    EXPECT_THROW(list.GetObject(7), EListError);
    EXPECT_THROW(list.Insert(6, "x"), EListError);
    EXPECT_THROW(list.Exchange(0, 5), EListError);
    // Insert accepts Count as an index while Put and Exchange at 5 and Insert at 6 throw.
    list.Insert(5, "f"); // inserting at Count appends
    EXPECT_EQ(list[5], "f");
}

TEST(RtlStringList, ObjectsExchangeMoveAndAssign) {
    TObject one, two;
    TStringList list;
    list.AddObject("one", &one);
    list.AddObject("two", &two);
    list.Add("three");
    // Exchange and Move carry each entry's object along; Move(0, 2) takes the first entry out and
    // puts it at index 2.
    list.Exchange(0, 1);
    EXPECT_THAT(Items(list), ElementsAre("two", "one", "three"));
    EXPECT_EQ(list.Objects(0), &two);
    EXPECT_EQ(list.IndexOfObject(&one), 1);
    list.Move(0, 2);
    EXPECT_THAT(Items(list), ElementsAre("one", "three", "two"));
    EXPECT_EQ(list.Objects(2), &two);
    list.Insert(0, "zero");
    EXPECT_EQ(list.Objects(1), &one);

    TStringList sorted = SortedList();
    sorted.Add("old");
    // Assign drops the held "old", and the sorted target sorts the copied entries, objects
    // following them.
    sorted.Assign(list);
    EXPECT_THAT(Items(sorted), ElementsAre("one", "three", "two", "zero"));
    EXPECT_EQ(sorted.Objects(2), &two);
}

TEST(RtlStringList, OnChangeFiresOncePerUpdateBlock) {
    TStringList list;
    int changes = 0;
    TStringList copy;
    copy.OnChange = [&](TObject*) { ++changes; };
    // The assignment fires the target's OnChange once; Sorted comes from the source while the
    // handler stays the target's.
    copy = SortedList(); // takes the entries and rules, not the handler
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(copy.Sorted());
    changes = 0;
    list.OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    list.Add("a");
    EXPECT_EQ(changes, 1);
    // Inside an update block no change fires; EndUpdate fires once for the Clear and both Adds,
    // and an empty block fires nothing.
    list.BeginUpdate();
    list.Clear();
    list.Add("b");
    list.Add("c");
    EXPECT_EQ(changes, 1);
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
    list.BeginUpdate();
    list.EndUpdate();
    EXPECT_EQ(changes, 2);
}

TEST(RtlStringList, TextSplitsAtEveryLineEndAndStopsAtNul) {
    // CR LF, LF and CR alone each end a line, so "\r\r" holds an empty line and "\n\r\n" is LF
    // then CR LF; a final line end adds no empty line, and the text stops at the first NUL.
    const struct {
        string Text;
        std::vector<string> Lines;
    } cases[] = {
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\r\rb", {"a", "", "b"}},
        {"a\n\r\nb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"", {}},
        {string("a\nb\0c\nd", 7), {"a", "b"}},
    };
    for (const auto& c : cases) {
        TStringList list;
        // The held "replaced" checks that SetText drops the old entries, also for empty text.
        list.Add("replaced");
        list.SetText(c.Text);
        EXPECT_THAT(Items(list), ElementsAreArray(c.Lines)) << c.Text;
    }
    TStringList list;
    list.Add("x");
    list.Add("");
    // Text ends every entry with CR LF, the last one included.
    EXPECT_EQ(list.Text(), "x\r\n\r\n");
}

TEST(RtlStringList, LoadFromFileIntoSortedListDropsCaseVariants) {
    TempFolder dir;
    dir.Write("words.dic", string("zeta\nAlpha\r\nalpha\rbeta\r\n\r\n\nBETA\n\0hidden\n", 41));
    TStringList list = SortedList();
    list.Add("gone");
    // The file written in lower case opens by an upper-case name; loading replaces "gone", keeps
    // one empty line, drops "alpha" and "BETA" as case variants of earlier lines, and reads
    // nothing after the NUL.
    list.LoadFromFile(dir.Dir() + "WORDS.DIC");
    EXPECT_THAT(Items(list), ElementsAre("", "Alpha", "beta", "zeta"));
}

TEST(RtlStringList, SaveToFileEndsEachLineWithCrLf) {
    TempFolder dir;
    TStringList list;
    list.SetText("a\nb");
    list.SaveToFile(dir.Dir() + "out.txt");
    EXPECT_EQ(dir.Read("out.txt"), "a\r\nb\r\n");
    TStringList back;
    back.LoadFromFile(dir.Dir() + "out.txt");
    // The CR LF written after each line reads back into an equal list.
    EXPECT_TRUE(back.Equals(list));
}

TEST(RtlStringList, LoadFromAMissingFileRaisesOpenError) {
    TempFolder dir;
    TStringList list;
    list.Add("kept");
    try {
        list.LoadFromFile(dir.Dir() + "x");
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + dir.Dir() + "x: No such file or directory");
    }
    // The failed load leaves the list as it was.
    EXPECT_THAT(Items(list), ElementsAre("kept"));
    EXPECT_THROW(list.LoadFromFile(dir.Dir()), EFOpenError); // a folder is no file
}

TEST(RtlStringList, NamesAndValues) {
    TStringList list;
    list.Add("Key=value=more");
    list.Add("plain");
    // Values matches the name without regard to case and returns everything after the first '=';
    // an entry without '=' has an empty name.
    EXPECT_EQ(list.Values("KEY"), "value=more");
    EXPECT_EQ(list.Names(0), "Key");
    EXPECT_EQ(list.Names(1), "");
    list.SetValue("new", "1");
    // A missing name gets a new pair appended, and an empty value deletes the entry.
    list.SetValue("key", "");
    EXPECT_THAT(Items(list), ElementsAre("plain", "new=1"));
}

TEST(RtlPointerList, IdentityAndBounds) {
    int a = 0, b = 0, c = 0;
    TList list;
    list.Add(&a);
    list.Add(&b);
    list.Add(&c);
    // After Exchange the list is c, b, a and Move(2, 0) makes it a, c, b, so Remove finds b at 2;
    // a second Remove gives -1.
    list.Exchange(0, 2);
    EXPECT_EQ(list.IndexOf(&a), 2);
    list.Move(2, 0);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list.Remove(&b), 2);
    EXPECT_EQ(list.Remove(&b), -1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_THROW(list.Get(2), EListError);
}

TEST(RtlStreams, ShortReadBufferRaisesReadError) {
    TMemoryStream stream;
    // Values are written low byte first: 01 02 03 04 then FE FF, so ReadWord after the first byte
    // gives 0x0302 and ReadSmallInt reads FE FF as -2.
    stream.WriteCardinal(0x04030201);
    stream.WriteWord(0xFFFE);
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadByte(), 1);
    EXPECT_EQ(stream.ReadWord(), 0x0302);
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadInteger(), 0x04030201);
    EXPECT_EQ(stream.ReadSmallInt(), -2);
    char buffer[4];
    // At the end Read returns the count it got, 0; ReadBuffer at 4, with 2 bytes left, throws
    // instead.
    EXPECT_EQ(stream.Read(buffer, 4), 0);
    stream.SetPosition(4);
    try {
        stream.ReadBuffer(buffer, 4);
        FAIL() << "no exception";
    } catch (const EReadError& e) {
        EXPECT_EQ(e.Message(), "Stream read error");
    }
    stream.SetPosition(100); // past the end is allowed; reading there is not
    EXPECT_THROW(stream.ReadByte(), EReadError);
    EXPECT_THROW(stream.Seek(-1, soBeginning), EStreamError);
}

TEST(RtlStreams, CopyFromCopiesExactlyCountAndZeroCopiesNothing) {
    TStringStream source("0123456789");
    source.SetPosition(2);
    TMemoryStream target;
    // A count of 0 copies nothing and leaves the source position at 2; with 3 bytes left after
    // copying 5, asking for 4 throws.
    EXPECT_EQ(target.CopyFrom(source, 0), 0);
    EXPECT_EQ(target.Size(), 0);
    EXPECT_EQ(source.Position(), 2);
    EXPECT_EQ(target.CopyFrom(source, 5), 5);
    EXPECT_EQ(string(reinterpret_cast<const char*>(target.Memory()), 5), "23456");
    EXPECT_THROW(target.CopyFrom(source, 4), EReadError);
}

TEST(RtlStreams, MemoryStreamSizing) {
    TMemoryStream stream;
    stream.SetSize(8);
    EXPECT_EQ(stream.Size(), 8);
    EXPECT_EQ(stream.Memory()[7], 0);
    stream.Seek(0, soEnd);
    stream.WriteByte(9);
    EXPECT_EQ(stream.Size(), 9);
    stream.SetSize(4);
    // Shrinking below the position pulls the position back from 9 to the new end, 4.
    EXPECT_EQ(stream.Position(), 4);
    stream.Seek(2, soEnd);
    // The byte lands at 4 + 2 = 6, making the size 7, with 4 and 5 zero.
    stream.WriteByte(1); // the gap is filled with zeros
    EXPECT_EQ(stream.Size(), 7);
    EXPECT_EQ(stream.Memory()[5], 0);
    stream.Clear();
    EXPECT_EQ(stream.Size(), 0);
}

TEST(RtlStreams, FileStreamOpensCaseInsensitivelyAndReportsFailures) {
    TempFolder dir;
    {
        TFileStream out(dir.Dir() + "Data.Bin", fmCreate);
        out.WriteCardinal(42);
        out.WriteBuffer("abc", 3);
    }
    // The file written as "Data.Bin" opens under a lower-case name.
    TFileStream in(dir.Dir() + "data.bin", fmOpenRead | fmShareDenyWrite);
    EXPECT_EQ(in.Size(), 7);
    EXPECT_EQ(in.ReadCardinal(), 42u);
    in.SetPosition(5);
    char buffer[4];
    // From 5 only 2 of the 7 bytes remain; ReadBuffer at the end then throws.
    EXPECT_EQ(in.Read(buffer, 4), 2);
    EXPECT_THROW(in.ReadBuffer(buffer, 1), EReadError);

    try {
        TFileStream missing("x", fmOpenRead);
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file x: No such file or directory");
    }
    // Creating in a folder that does not exist raises EFCreateError, not EFOpenError.
    EXPECT_THROW(TFileStream(dir.Dir() + "no/such/folder/f", fmCreate), EFCreateError);

    // A create on an existing file of another case rewrites that file.
    { TFileStream again(dir.Dir() + "DATA.BIN", fmCreate); }
    EXPECT_EQ(std::filesystem::file_size(dir.Dir() + "Data.Bin"), 0u);
    EXPECT_FALSE(std::filesystem::exists(dir.Dir() + "DATA.BIN"));
}

TEST(RtlStreams, FileCopyKeepsTheBytesWhateverHappensToTheFile) {
    TempFolder dir;
    const string bytes("copied\0bytes", 12);
    dir.Write("Words.Dct", bytes);
    {
        TFileCopy file(dir.Dir() + "WORDS.dct"); // the name matched without regard to case
        ASSERT_EQ(file.Size(), 12u);
        // Cut short, rewritten in place, then removed: the copy holds what was read.
        std::filesystem::resize_file(dir.Dir() + "Words.Dct", 2);
        {
            std::fstream inPlace(dir.Dir() + "Words.Dct", std::ios::in | std::ios::out | std::ios::binary);
            inPlace.write("XXXXXXXXXXXXXXXXXXXX", 20);
        }
        std::filesystem::remove(dir.Dir() + "Words.Dct");
        // The copy holds the 12 bytes read when it was made, through the truncation, the overwrite
        // and the removal.
        EXPECT_EQ(string(reinterpret_cast<const char*>(file.Memory()), file.Size()), bytes);
        size_t at = 10;
        // Take moves the offset on by the count; at 12, the end, one more byte throws.
        EXPECT_EQ(file.Take(at, 2).size(), 2u);
        EXPECT_EQ(at, 12u);
        EXPECT_THROW(file.Take(at, 1), EReadError);
    }
    // A name too long for a memory file: the bytes are read into the heap instead, with the same promise.
    const string longName = string(250, 'w') + ".dct";
    dir.Write(longName, bytes);
    {
        TFileCopy file(dir.Dir() + longName);
        std::filesystem::resize_file(dir.Dir() + longName, 0);
        EXPECT_EQ(string(reinterpret_cast<const char*>(file.Memory()), file.Size()), bytes);
    }
    { TFileStream empty(dir.Dir() + "empty", fmCreate); }
    // An empty file gives a copy of size 0; a missing file or a folder raises EFOpenError.
    TFileCopy empty(dir.Dir() + "empty");
    EXPECT_EQ(empty.Size(), 0u);
    try {
        TFileCopy missing(dir.Dir() + "missing");
        FAIL() << "no exception";
    } catch (const EFOpenError& e) {
        EXPECT_EQ(e.Message(), "Cannot open file " + dir.Dir() + "missing: No such file or directory");
    }
    EXPECT_THROW(TFileCopy{dir.Dir()}, EFOpenError); // a folder
}

TEST(RtlStreams, MemoryStreamLoadsAndSavesFiles) {
    TempFolder dir;
    dir.Write("in.bin", string("a\0b", 3));
    TMemoryStream stream;
    stream.LoadFromFile(dir.Dir() + "IN.BIN");
    EXPECT_EQ(stream.Size(), 3);
    // Loading by an upper-case name rewinds to 0, and the failed load below leaves the 3 bytes
    // held.
    EXPECT_EQ(stream.Position(), 0);
    stream.SaveToFile(dir.Dir() + "out.bin");
    EXPECT_EQ(dir.Read("out.bin"), string("a\0b", 3));
    EXPECT_THROW(stream.LoadFromFile(dir.Dir() + "none"), EFOpenError);
    EXPECT_EQ(stream.Size(), 3);
}

} // namespace
