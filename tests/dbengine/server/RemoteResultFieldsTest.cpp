// The select list of a live remote result as the client takes it from the server's
// reply: the client's link is wrapped so a test can rewrite the field list of a
// real prepare reply before the statement reads it. A computed field whose tree
// does not verify against the table, or a field that is not the table's, is a
// damaged reply; a good computed field is mapped.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ServerTestSupport.h"
#include "dbengine/components/TQDBDatabase.h"
#include "dbengine/components/TQDBQuery.h"
#include "dbengine/components/TQDBSession.h"
#include "dbengine/core/EngineErrorCodes.h"
#include "dbengine/core/RemoteRequestCodes.h"
#include "dbengine/core/TDataEngine.h"
#include "dbengine/core/TRemoteLink.h"
#include "dbengine/cursor/TCursorFields.h"
#include "dbengine/cursor/TDataCursor.h"
#include "dbengine/server/TDataServer.h"
#include "dbengine/server/TRemoteSessionLink.h"
#include "dbengine/sql/TQueryStatement.h"
#include "dbengine/util/LittleEndian.h"
#include "dbengine/util/NativeTypes.h"
#include "dbengine/util/expr/TExpToken.h"
#include "dbengine/util/expr/TExpressionParser.h"
#include "support/TempDir.h"

using namespace qdb;

namespace {

using Items = std::vector<std::vector<uint8_t>>;
// Rewrites the items of the next successful prepare reply.
std::function<void(Items&)> replyEdit;

// The real link, whose prepare replies can be rewritten item by item.
class EditingLink : public TRemoteLink {
  public:
    bool Open(const std::string& host, uint32_t port, uint32_t timeoutMs) override {
        return inner_.Open(host, port, timeoutMs);
    }
    void Close() override { inner_.Close(); }
    bool Active() override { return inner_.Active(); }
    void SetCipherPassword(std::string_view password) override { inner_.SetCipherPassword(password); }
    void SetCompressionLevel(uint8_t level) override { inner_.SetCompressionLevel(level); }
    void SetPeerVersion(int64_t version) override { inner_.SetPeerVersion(version); }
    void SetEncryption(bool encrypted, bool plainMode) override {
        inner_.SetEncryption(encrypted, plainMode);
    }
    // The code is kept because Receive has to know which request the reply belongs to.
    void BeginPack(uint16_t code) override {
        code_ = code;
        inner_.BeginPack(code);
    }
    void Pack(const void* data, uint32_t length) override { inner_.Pack(data, length); }
    void EndPack() override { inner_.EndPack(); }
    uint16_t RequestCode() const override { return inner_.RequestCode(); }
    uint32_t RequestSize() const override { return inner_.RequestSize(); }
    bool Send() override { return inner_.Send(); }
    TRemoteReceive Receive(uint32_t timeoutSeconds) override {
        // Cleared before each reply, so that an ordinary reply is read from the real link and not
        // from the items of an earlier edit.
        edited_ = false;
        const TRemoteReceive received = inner_.Receive(timeoutSeconds);
        // A reply with a code other than 0 is passed on as it is, and the edit stays in place for
        // a later prepare reply.
        if (received != TRemoteReceive::Complete || code_ != REQUEST_PREPARESTMT || !replyEdit ||
            inner_.ReceivedCode() != 0)
            return received;
        items_.clear();
        // The real reply is read to its end first. The items are copied into vectors of their own,
        // which the edit can resize, add to or drop.
        while (inner_.RemainingItemBytes() > 0) {
            const TRemoteItem item = inner_.Unpack();
            items_.emplace_back(item.Data, item.Data + item.Length);
        }
        // The edit works once. It is set to null by hand because a moved-from function need not be
        // empty, and the test checks that it is.
        const auto edit = std::move(replyEdit);
        replyEdit = nullptr;
        edit(items_);
        edited_ = true;
        next_ = 0;
        return received;
    }
    uint16_t ReceivedCode() const override { return inner_.ReceivedCode(); }
    uint32_t ReceivedSize() const override { return inner_.ReceivedSize(); }
    TRemoteItem Unpack() override {
        // Past the last item the real link raises as for any short reply.
        if (!edited_ || next_ >= items_.size()) return inner_.Unpack();
        const std::vector<uint8_t>& item = items_[next_++];
        // The returned pointer leads into the stored items and holds until a later edited reply
        // replaces them.
        return {item.data(), uint32_t(item.size())};
    }
    size_t RemainingItemBytes() const override {
        if (!edited_) return inner_.RemainingItemBytes();
        size_t bytes = 0;
        // An item counts 4 bytes besides its data, so an empty one still leaves something to read.
        // The empty tree of one test case is thus not taken for the end of the reply.
        for (size_t i = next_; i < items_.size(); ++i) bytes += 4 + items_[i].size();
        return bytes;
    }
    // The raw message is not rewritten. The change shows only to a client that reads item by item.
    const std::vector<uint8_t>& ReceivedMessage() const override { return inner_.ReceivedMessage(); }
    [[noreturn]] void UnpackException(std::string_view location) override {
        inner_.UnpackException(location);
    }
    std::vector<uint8_t> BuildLoginBlock(std::string_view userName, std::string_view password) override {
        return inner_.BuildLoginBlock(userName, password);
    }
    void SaveRequest() override { inner_.SaveRequest(); }
    void RestoreRequest() override { inner_.RestoreRequest(); }
    void ShrinkBuffers() override { inner_.ShrinkBuffers(); }

  private:
    TRemoteSessionLink inner_;
    uint16_t code_ = 0;
    bool edited_ = false;
    Items items_;
    size_t next_ = 0;
};

// One field of the reply's select list, with its packed tree when it is computed.
struct Column {
    TFieldDefinition Field;
    // Sent only when the field is marked as an expression, and left empty for a plain field.
    std::vector<uint8_t> Tree;
};

// A real server and a real client session talk over loopback in one process, so the replies that a
// test rewrites are ones the server made.
class RemoteResultFieldsTest : public ::testing::Test {
  public:
    void SetUp() override {
        servertest::UseCheapPasswordHashing();
        // The factory has to be in place before the session opens, since the session's link is to
        // be the editing one.
        SetRemoteLinkFactory([] { return std::unique_ptr<TRemoteLink>(std::make_unique<EditingLink>()); });
        TDataServerSettings settings;
        servertest::UseLoopback(settings, dir.File("server.scf"));
        server = std::make_unique<TDataServer>(settings);
        TConfiguration& c = server->Configuration();
        ASSERT_TRUE(c.AddUser("alice", "secret", "", false, 16));
        std::filesystem::create_directories(dir.File("sales"));
        bool failed = false;
        ASSERT_TRUE(c.AddDatabase("Sales", "", dir.File("sales"), failed));
        ASSERT_TRUE(c.AddDatabaseUser("Sales", "alice", kAllDatabaseRights));
        TConfigServerValues values;
        c.GetServer(values);
        values.AllowedAddresses = {"*"};
        c.ModifyServer(values);
        server->StartMainServer();

        session = std::make_unique<TQDBSession>();
        session->SetSessionName("WorkSession");
        session->SetSessionType(stRemote);
        session->SetRemoteAddress("127.0.0.1");
        session->SetRemotePort(server->MainPort());
        // Supplies the login from code, with go set so that the session continues.
        session->OnRemoteLogin = [](vcl::TObject*, std::string& u, std::string& p, bool& go) {
            u = "alice";
            p = "secret";
            go = true;
        };
        session->Open();
        // This flag belongs to the engine shared by the process, so TearDown has to clear it for
        // later tests.
        DataEngine().IsServerEngine = true;
        database = std::make_unique<TQDBDatabase>();
        // The components find each other by name: this one must match the session above, and the
        // queries in Exec use both it and the database name Work.
        database->SetSessionName("WorkSession");
        database->SetDatabaseName("Work");
        database->SetRemoteDatabase("Sales");
        database->Open();
        Exec("CREATE TABLE T (ID INTEGER PRIMARY KEY, NAME VARCHAR(30))");
        for (int i = 1; i <= 3; ++i)
            Exec("INSERT INTO T VALUES (" + std::to_string(i) + ", 'Nimi " + std::to_string(i) + "')");
    }

    void TearDown() override {
        // A test that stopped early may leave its edit behind, which would then rewrite a reply of
        // the next test.
        replyEdit = nullptr;
        // The order goes against that of the setup: the database uses the session, and the session
        // needs its server to close properly.
        database.reset();
        session.reset();
        server.reset();
        InstallRemoteSessions();
        DataEngine().IsServerEngine = false;
    }

    static void Exec(const std::string& sql) {
        TQDBQuery query;
        query.SetSessionName("WorkSession");
        query.SetDatabaseName("Work");
        query.SetSQL(sql);
        query.ExecSQL();
    }

    // The packed tree of an expression over T, as a server packs one; tweak may
    // damage the parsed tree first.
    std::vector<uint8_t> Tree(const std::string& text, const std::function<void(TExpToken&)>& tweak = {}) {
        int owner = 0;
        TExpressionParser parser(&owner);
        parser.SetExpression(text, 1, 1);
        // The parser has to stand on the first token before an expression can be parsed.
        parser.NextToken();
        // The parser is given no table here. A name that T does not have is therefore packed like
        // any other, and it is left to the client to find it out.
        TExpToken* root = parser.ParseExpression1({});
        // The damage is done before packing, so the bytes themselves are a proper image of a bad
        // tree.
        if (tweak) tweak(*root);
        std::vector<uint8_t> packed;
        // Packed for the engine version this session knows of its server, so the client reads the
        // tree in the layout it expects.
        PackExpressionTokensForPeer(root, packed, session->Handle()->RemoteEngineVersion);
        FreeExpressionTokens(root);
        return packed;
    }

    static Column Computed(const char* name, uint8_t type, uint16_t size, std::vector<uint8_t> tree) {
        Column column;
        // The number follows the two plain fields, ID and NAME, which the callers leave in front.
        column.Field.FieldNo = 3;
        column.Field.Name = name;
        column.Field.DataType = type;
        column.Field.Size = size;
        column.Field.IsExpression = true;
        column.Tree = std::move(tree);
        return column;
    }

    // Prepares the live SELECT ID, NAME with its select list rewritten by edit
    // (the server's two plain fields come in).
    uint16_t PrepareEdited(TQueryStatement& statement,
                           const std::function<void(std::vector<Column>&)>& edit) {
        replyEdit = [edit](Items& items) {
            // A failed check in here leaves only this function. The items then stay as the server
            // sent them.
            ASSERT_GE(items.size(), 3u);
            // The select list is the end of the reply: a count and two field images. In a reply of
            // ten items the count is at 7 and the images are at 8 and 9.
            const size_t at = items.size() - 3;
            ASSERT_EQ(items[at].size(), 2u);
            ASSERT_EQ(ReadUInt16LE(items[at].data()), 2) << "a select list of ID and NAME";
            std::vector<Column> columns(2);
            for (size_t i = 0; i < 2; ++i) {
                ASSERT_EQ(items[at + 1 + i].size(), TFieldDefinition::ImageSize);
                columns[i].Field.ReadFrom(items[at + 1 + i].data());
            }
            edit(columns);
            // The old list is cut off from its count onwards and built anew, while the items in
            // front of it stay untouched.
            items.resize(at);
            std::vector<uint8_t> count(2);
            WriteUInt16LE(count.data(), uint16_t(columns.size()));
            items.push_back(count);
            for (const Column& column : columns) {
                std::vector<uint8_t> image(TFieldDefinition::ImageSize);
                column.Field.WriteTo(image.data());
                items.push_back(image);
                // A plain field is its image alone, and a computed one adds the size of its tree
                // and the tree. Two plain fields and one computed make six items with the count.
                if (!column.Field.IsExpression) continue;
                std::vector<uint8_t> size(4);
                WriteUInt32LE(size.data(), uint32_t(column.Tree.size()));
                items.push_back(size);
                items.push_back(column.Tree);
            }
        };
        // Must be set before the prepare, because the field list being rewritten is the one that
        // comes with a live result.
        statement.RequestLive = true;
        const uint16_t error =
            servertest::ErrorCodeOf([&] { statement.PrepareStatement("SELECT ID, NAME FROM T", 1, 1); });
        // An empty function proves that the reply passed through the edit. Otherwise a result of
        // no error could mean that nothing was changed.
        EXPECT_FALSE(replyEdit) << "the prepare reply was rewritten";
        return error;
    }

    testsupport::TempDir dir{"qdb-remote-result-fields"};
    std::unique_ptr<TDataServer> server;
    std::unique_ptr<TQDBSession> session;
    std::unique_ptr<TQDBDatabase> database;
};

TEST_F(RemoteResultFieldsTest, AComputedFieldThatVerifiesAgainstTheTableIsMapped) {
    TQueryStatement statement(*database->Handle());
    ASSERT_EQ(PrepareEdited(statement,
                            [this](std::vector<Column>& columns) {
                                // The expression gives an integer and the field says the same, so
                                // the two agree.
                                columns.push_back(Computed("D", NativeType::Integer, 0, Tree("ID * 2")));
                            }),
              0);
    ASSERT_TRUE(statement.ResultIsLive);
    TDataCursor* result = statement.GetResultTable();
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->GetFieldCount(), 3);
    // Positions count from 1, so the computed field that was added last is at 3.
    EXPECT_EQ(result->Fields().GetFieldDefinitionByPos(2)->Name, "NAME");
    const TFieldDefinition& computed = *result->Fields().GetFieldDefinitionByPos(3);
    ASSERT_TRUE(computed.IsExpression);
    ASSERT_NE(computed.Expression, nullptr);
    // Bound to the table's field as a tree typed here would be; its value lives
    // behind the stored record.
    EXPECT_EQ(computed.Expression->DataType, NativeType::Integer);
    // The left side of ID * 2 is the field ID, the first of the table.
    EXPECT_EQ(computed.Expression->LeftToken->FieldNo, 1);
    EXPECT_EQ(computed.Expression->LeftToken->DataType, NativeType::Integer);
    EXPECT_GE(computed.Offset, result->GetPhysicalRecordSize());
}

TEST_F(RemoteResultFieldsTest, ASelectListThatIsNotTheTablesIsADamagedReply) {
    struct Case {
        // The edit gets the fixture as an argument, because the lambdas in the table capture
        // nothing and still need its Tree method.
        const char* what;
        std::function<void(RemoteResultFieldsTest&, std::vector<Column>&)> edit;
    };
    const Case cases[] = {
        {"a text compared with a number",
         [](RemoteResultFieldsTest& t, std::vector<Column>& c) {
             // The expression parses and packs without trouble. The mismatch shows only when the
             // types of the table's fields are known.
             c.push_back(Computed("D", NativeType::Boolean, 0, t.Tree("NAME > 5")));
         }},
        {"a field the table does not have",
         [](RemoteResultFieldsTest& t, std::vector<Column>& c) {
             c.push_back(Computed("D", NativeType::Integer, 0, t.Tree("NOSUCH + 1")));
         }},
        {"a compare token longer than its operands",
         [](RemoteResultFieldsTest& t, std::vector<Column>& c) {
             c.push_back(Computed("D", NativeType::Boolean, 0, t.Tree("NAME = 'AB'", [](TExpToken& root) {
                 // The root is turned into a compare token with a length of 4000, while NAME holds
                 // 30 characters and the literal two. Trusting that length would read far past
                 // both operands.
                 root.TokenType = etCOMPARE;
                 root.CompareLength = 4000;
             })));
         }},
        {"a tree whose value is not the field's type",
         [](RemoteResultFieldsTest& t, std::vector<Column>& c) {
             // The tree gives an integer while the field promises a text of 10.
             c.push_back(Computed("D", NativeType::String, 10, t.Tree("ID * 2")));
         }},
        {"a computed field without a tree",
         [](RemoteResultFieldsTest&, std::vector<Column>& c) {
             // The field is still marked as computed, so a size of 0 and an empty item follow its
             // image.
             c.push_back(Computed("D", NativeType::Integer, 0, {}));
         }},
        {"a plain field placed past the record",
         [](RemoteResultFieldsTest&, std::vector<Column>& c) { c[1].Field.Offset = 60000; }},
        {"a plain field read as another type",
         [](RemoteResultFieldsTest&, std::vector<Column>& c) {
             // The size is changed along with the type. The definition is then plausible by itself
             // and wrong only beside the table's own.
             c[1].Field.DataType = NativeType::LargeInt;
             c[1].Field.Size = 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new statement for each case over the same database, so the session has to survive one
        // damaged reply after another.
        TQueryStatement statement(*database->Handle());
        EXPECT_EQ(PrepareEdited(statement, [&](std::vector<Column>& columns) { c.edit(*this, columns); }),
                  QDB_UNCOMPRESS);
        // The refused prepare must not leave a half-built result behind.
        EXPECT_EQ(statement.GetResultTable(), nullptr);
    }
    // The session goes on: the same statement unchanged is described and read.
    TQueryStatement plain(*database->Handle());
    // No edit is waiting now, so this reply reaches the statement as the server sent it.
    plain.RequestLive = true;
    plain.PrepareStatement("SELECT ID, NAME FROM T", 1, 1);
    TDataCursor* result = plain.ExecuteStatement(0, nullptr, {});
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->GetFieldCount(), 2);
    // The three rows the setup inserted.
    EXPECT_EQ(plain.RowsAffected, 3);
}

}  // namespace
