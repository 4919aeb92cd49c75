// Every operation a storage dataset builds on is a virtual hook of the framework: a
// dataset that overrides them all compiles and runs through the framework's calls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/DB.h"

using namespace vcl;

namespace {

// A dataset without records that logs the hooks called on it. Some overrides log and return a
// fixed answer, some log and then run the base version, and some pass straight through without
// logging. The log therefore shows the order in which the framework calls its hooks, but it is not
// a complete trace.
class HookDataSet : public TDataSet {
  public:
    std::vector<std::string> calls;
    // Closing has to happen here: once this destructor has finished, virtual calls no longer reach
    // the overrides of this class, and InternalClose and CloseCursor would not run in their
    // versions below.
    ~HookDataSet() override {
        Destroying();
        Close();
    }

    // The comma operator logs the call first and then yields the value after it, which keeps these
    // hooks to one statement.
    bool BookmarkValid(const char*) override { return Note("BookmarkValid"), false; }
    int CompareBookmarks(const char*, const char*) override { return Note("CompareBookmarks"), 0; }
    bool Locate(const std::string&, const Variant&, TLocateOptions) override { return Note("Locate"), false; }
    Variant Lookup(const std::string&, const Variant&, const std::string&) override {
        return Note("Lookup"), Variant::Null();
    }
    // Logged before the base version runs, so "Post" comes ahead of the hooks that the base calls
    // from inside it, such as InternalPost.
    void Post() override {
        Note("Post");
        TDataSet::Post();
    }
    void Cancel() override {
        Note("Cancel");
        TDataSet::Cancel();
    }
    bool GetCurrentRecord(char*) override { return Note("GetCurrentRecord"), false; }
    std::unique_ptr<TStream> CreateBlobStream(TField*, TBlobStreamMode) override {
        return Note("CreateBlobStream"), nullptr;
    }
    void CloseBlob(TField*) override { Note("CloseBlob"); }
    int GetBlobFieldData(int, TBlobByteData&) override { return Note("GetBlobFieldData"), 0; }
    // The overrides that only forward to the base prove that the hook exists with this signature
    // and is virtual. They leave no entry, so the expected list in the test does not mention them.
    TFieldClass GetFieldClass(TFieldType type) const override { return TDataSet::GetFieldClass(type); }
    Variant GetStateFieldValue(TDataSetState state, TField* field) override {
        return TDataSet::GetStateFieldValue(state, field);
    }
    void SetStateFieldValue(TDataSetState state, TField* field, const Variant& value) override {
        TDataSet::SetStateFieldValue(state, field, value);
    }
    bool IsSequenced() const override { return true; }
    void SetRecNo(int) override { Note("SetRecNo"); }
    void SetFiltered(bool value) override {
        Note("SetFiltered");
        TDataSet::SetFiltered(value);
    }
    void SetFilterText(const std::string& value) override {
        Note("SetFilterText");
        TDataSet::SetFilterText(value);
    }
    void SetFilterOptions(TFilterOptions value) override {
        Note("SetFilterOptions");
        TDataSet::SetFilterOptions(value);
    }
    void SetOnFilterRecord(const TFilterRecordEvent& value) override {
        Note("SetOnFilterRecord");
        TDataSet::SetOnFilterRecord(value);
    }
    void SetBlockReadSize(int value) override {
        Note("SetBlockReadSize");
        TDataSet::SetBlockReadSize(value);
    }
    void UpdateIndexDefs() override { Note("UpdateIndexDefs"); }
    void InitFieldDefs() override { TDataSet::InitFieldDefs(); }
    // The PS group gives fixed answers and logs nothing, except that PSReset and
    // PSGetUpdateException run the base version. The second of these is what the update error test
    // exercises.
    bool PSIsSQLBased() override { return false; }
    bool PSIsSQLSupported() override { return true; }
    std::string PSGetQuoteChar() override { return "\""; }
    std::string PSGetTableName() override { return "T"; }
    std::string PSGetKeyFields() override { return ""; }
    void PSSetCommandText(const std::string&) override {}
    void PSSetParams(TParams*) override {}
    std::unique_ptr<TIndexDefs> PSGetIndexDefs(TIndexOptions) override { return nullptr; }
    std::unique_ptr<TIndexDef> PSGetDefaultOrder() override { return nullptr; }
    bool PSInTransaction() override { return false; }
    void PSStartTransaction() override {}
    void PSEndTransaction(bool) override {}
    int PSExecuteStatement(const std::string&, TParams*, TDataSet**) override { return 0; }
    void PSReset() override { TDataSet::PSReset(); }
    bool PSUpdateRecord(TUpdateKind, TDataSet*) override { return false; }
    std::unique_ptr<EUpdateError> PSGetUpdateException(std::exception_ptr e,
                                                       EUpdateError* previous) override {
        return TDataSet::PSGetUpdateException(e, previous);
    }
    void DefChanged(TObject*) override { Note("DefChanged"); }
    void GetDetailLinkFields(std::vector<TField*>& master, std::vector<TField*>& detail) override {
        TDataSet::GetDetailLinkFields(master, detail);
    }

  protected:
    // Allocates 16 zeroed bytes, the same size that GetRecordSize reports; the two must be changed
    // together. FreeRecordBuffer matches it with delete[] and clears the caller's pointer through
    // the reference.
    char* AllocRecordBuffer() override { return new char[16]{}; }
    void FreeRecordBuffer(char*& buffer) override {
        delete[] buffer;
        buffer = nullptr;
    }
    void GetBookmarkData(const char*, void*) override {}
    // The first byte of the buffer holds the bookmark flag, written by SetBookmarkFlag and read
    // back here. A fresh buffer is zeroed and so reads as the flag whose value is 0. Bookmark data
    // itself is not stored.
    TBookmarkFlag GetBookmarkFlag(const char* buffer) override {
        return static_cast<TBookmarkFlag>(buffer[0]);
    }
    void SetBookmarkFlag(char* buffer, TBookmarkFlag flag) override { buffer[0] = static_cast<char>(flag); }
    void SetBookmarkData(char*, const void*) override {}
    // No fetch ever finds a record: moving back reports the beginning and any other mode reports
    // the end. This keeps the dataset empty even after a post, so the GetRecord entries in the log
    // are attempts that found nothing.
    TGetResult GetRecord(char*, TGetMode mode, bool) override {
        Note("GetRecord");
        return mode == gmPrior ? grBOF : grEOF;
    }
    int GetRecordSize() override { return 16; }
    void InternalAddRecord(const void*, bool) override { Note("InternalAddRecord"); }
    void InternalClose() override {
        Note("InternalClose");
        open_ = false;
    }
    void InternalDelete() override { Note("InternalDelete"); }
    void InternalFirst() override { Note("InternalFirst"); }
    void InternalLast() override { Note("InternalLast"); }
    void InternalGotoBookmark(const void*) override { Note("InternalGotoBookmark"); }
    void InternalHandleException() override { Note("InternalHandleException"); }
    void InternalInitFieldDefs() override { Note("InternalInitFieldDefs"); }
    void InternalInitRecord(char*) override { Note("InternalInitRecord"); }
    // InternalOpen and InternalClose do nothing but flip open_, and IsCursorOpen reports that
    // flag, which is how the base class learns whether the cursor is open.
    void InternalOpen() override {
        Note("InternalOpen");
        open_ = true;
    }
    void InternalPost() override { Note("InternalPost"); }
    void InternalSetToRecord(char*) override { Note("InternalSetToRecord"); }
    bool IsCursorOpen() const override { return open_; }
    void InternalEdit() override { Note("InternalEdit"); }
    void InternalInsert() override { Note("InternalInsert"); }
    void InternalCancel() override { Note("InternalCancel"); }
    void InternalRefresh() override { Note("InternalRefresh"); }
    bool GetFieldData(TField*, void*) override { return Note("GetFieldData"), false; }
    // The overload that takes a field number logs a different text, so the log tells the two
    // versions apart.
    bool GetFieldData(int, void*) override { return Note("GetFieldData(no)"), false; }
    void SetFieldData(TField*, const void*) override { Note("SetFieldData"); }
    void DataConvert(TField* field, const void* source, void* dest, bool toNative) override {
        TDataSet::DataConvert(field, source, dest, toNative);
    }
    // The dataset claims to be modifiable while its record count and record number stay at 0.
    bool GetCanModify() const override { return true; }
    int GetRecordCount() const override { return 0; }
    int GetRecNo() const override { return 0; }
    bool GetIsIndexField(TField*) const override { return false; }
    bool FindRecord(bool, bool) override { return Note("FindRecord"), false; }
    int GetNextRecords() override { return TDataSet::GetNextRecords(); }
    int GetPriorRecords() override { return TDataSet::GetPriorRecords(); }
    void InitRecord(char* buffer) override {
        Note("InitRecord");
        TDataSet::InitRecord(buffer);
    }
    void ClearCalcFields(char*) override { Note("ClearCalcFields"); }
    void OpenCursor(bool infoQuery) override {
        Note("OpenCursor");
        TDataSet::OpenCursor(infoQuery);
    }
    // Logged after the base version, unlike OpenCursor. The base calls InternalClose, so the log
    // reads "InternalClose" and then "CloseCursor", while on opening "OpenCursor" comes before
    // "InternalOpen".
    void CloseCursor() override {
        TDataSet::CloseCursor();
        Note("CloseCursor");
    }
    void DoBeforeClose() override {
        Note("DoBeforeClose");
        TDataSet::DoBeforeClose();
    }
    void DoBeforeDelete() override { TDataSet::DoBeforeDelete(); }
    void DoOnNewRecord() override {
        Note("DoOnNewRecord");
        TDataSet::DoOnNewRecord();
    }
    void DataEvent(TDataEvent event, intptr_t info) override { TDataSet::DataEvent(event, info); }

  private:
    // Not a const method, so the const overrides, such as IsCursorOpen and GetRecordCount, cannot
    // log and do not appear in the list.
    void Note(const char* call) { calls.push_back(call); }
    bool open_ = false;
};

// Runs one full cycle and compares the complete log, so an added, missing or moved hook call fails
// the test. Post goes to the end with InternalLast before InternalPost stores the appended record,
// and the three fetches after it are the resynchronising. The close sequence runs from
// DoBeforeClose through InternalClose to CloseCursor.
TEST(DataSetHooks, OpenAppendPostAndCloseRunTheHooksInOrder) {
    HookDataSet ds;
    ds.Open();
    ds.Append();
    ds.Post();
    ds.Close();
    // One buffer: the appended record fills the ring, so no earlier record is fetched
    // until Post puts the cursor at the end and resynchronises (this dataset stays empty).
    const std::vector<std::string> expected = {"OpenCursor",     "InternalOpen",       "GetRecord",
                                               "GetRecord",  // Open
                                               "InitRecord",     "InternalInitRecord", "ClearCalcFields",
                                               "InternalInsert", "DoOnNewRecord",  // Append
                                               "Post",           "InternalLast",       "InternalPost",
                                               "GetRecord",      "GetRecord",          "GetRecord",  // Post
                                               "DoBeforeClose",  "InternalClose",      "CloseCursor"};
    // The comparison is made before ds is destroyed, so whatever the Close in its destructor logs
    // is not part of it.
    EXPECT_EQ(ds.calls, expected);
}

// Turns a caught exception into an update error. The new error keeps the message of the failure,
// takes the code 7 of the earlier error as PreviousError and holds on to the original exception.
TEST(DataSetHooks, UpdateErrorsWrapTheFailure) {
    HookDataSet ds;
    EUpdateError previous("first", "", 7, 0, nullptr);
    std::unique_ptr<EUpdateError> e;
    try {
        DatabaseError("Lukittu");
    } catch (...) {
        // std::current_exception returns the exception being handled, so it has to be called
        // inside the catch block. The pointer it gives keeps that exception alive after the block
        // ends.
        e = ds.PSGetUpdateException(std::current_exception(), &previous);
    }
    // An assertion that ends the test, since the lines below dereference the pointer.
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->what(), "Lukittu");
    EXPECT_EQ(e->PreviousError, 7);
    EXPECT_TRUE(e->OriginalException != nullptr);
}

}  // namespace
