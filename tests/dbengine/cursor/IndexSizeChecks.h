// Two index checks that take their time at full size: an index built over the
// records against the one their inserts gave, and a tree of random keys in
// small compressed pages filled, half emptied and emptied. The suite runs them
// at a small size; the index size benchmark at the full one. Each returns an
// empty text when the index held, else what went wrong.
#pragma once

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "IndexTestSupport.h"
#include "dbengine/cursor/TIndexMaintenance.h"
#include "dbengine/cursor/TIndexTreeWriter.h"
#include "dbengine/cursor/TRecordRules.h"

namespace qdb::cursortest::indexsize {

class IndexSizeChecks : protected IndexFixture {
  public:
    // Inserting records one by one into a table with the index and building
    // it afterwards over the same records give the same keys, leaf by leaf.
    std::string BuildingOverRecords(int32_t rows) {
        std::vector<int32_t> values(static_cast<size_t>(rows));
        std::mt19937 random(7);
        for (int32_t& v : values) v = int32_t(random() % uint32_t(std::max(rows / 2, 1)));
        auto inserted = MakeTable("yksitellen", values, {TIndexDefinition{}, ValueIndex()});
        auto built = MakeTable("jalkikateen", values, {});
        TIndexMaintenance(*built).AddSecondaryIndex(ValueIndex(), false);
        if (std::string error = CheckTableConsistent(*built); !error.empty()) return "built: " + error;
        for (TDataCursor* cursor : {inserted.get(), built.get()}) cursor->SetIndexName("arvo");
        if (built->GetIndexPos() != 1) return "the built index is not index 1";
        const auto expected = Walk(*inserted);
        if (expected.size() != size_t(rows))
            return "the inserted index walks " + std::to_string(expected.size());
        if (!std::is_sorted(expected.begin(), expected.end())) return "the inserted index is out of order";
        if (Walk(*built) != expected) return "the built index walks another order";
        TreeVerifier a(*inserted), b(*built);
        if (std::string error = a.Verify().Error; !error.empty()) return "inserted tree: " + error;
        if (std::string error = b.Verify().Error; !error.empty()) return "built tree: " + error;
        if (a.LeafKeys() != b.LeafKeys()) return "the leaves hold other keys";
        if (a.Records() != b.Records()) return "the leaves hold other records";
        return "";
    }

    // Unique random keys in 1,024-byte pages with full compression: added in
    // random order, half removed, all removed and some added again; the tree
    // verifies, record numbers stand on their keys, freed pages are reused.
    std::string RandomKeysInSmallPages(int32_t count) {
        const std::vector<TFieldDefinition> fields = {Field(1, "AVAIN", NativeType::String, 20)};
        CreateIndexedTable(directory_, "puu", fields,
                           {TIndexDefinition{}, MakeIndex(fields, "Avain", {1}, true, icFull)}, 1024);
        cursor_ = Open("puu", true);
        cursor_->InternalSetIndexPos(1);
        std::mt19937 random(15);
        std::set<uint32_t> values;
        while (values.size() < size_t(count)) values.insert(random() % 1000000000u);
        std::vector<Key> keys;
        for (uint32_t v : values) keys.push_back(KeyOf(std::to_string(v)));
        std::vector<size_t> order(keys.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::shuffle(order.begin(), order.end(), random);

        for (size_t i : order) cursor_->TreeWriter().AddIndexKey(keys[i].data(), int32_t(i + 1));
        SetCount(count);
        TreeReport report = TreeVerifier(*cursor_).Verify();
        if (!report.Error.empty()) return "filled: " + report.Error;
        if (report.Keys != count) return "filled: " + std::to_string(report.Keys) + " keys";
        if (report.Levels < 3) return "filled: only " + std::to_string(report.Levels) + " levels";
        std::vector<Key> sorted = Sorted(keys);
        // The walk in index order is the sorted order.
        cursor_->SetToBegin();
        std::vector<uint8_t> buffer(cursor_->GetRecordSize());
        for (size_t n = 0; n < std::min<size_t>(1000, sorted.size()); ++n) {
            if (cursor_->GetNextRecord(buffer.data()) != 0) return "the walk ends at " + std::to_string(n);
            if (std::memcmp(cursor_->GetKey(), sorted[n].data(), kKeyBytes) != 0)
                return "the walk differs at " + std::to_string(n);
        }
        if (std::string error = CheckRecordNumbers(sorted, random); !error.empty()) return "filled: " + error;

        // Half of them out again, in random order.
        std::vector<Key> kept;
        for (size_t k = 0; k < order.size(); ++k) {
            if (k % 2 == 0)
                cursor_->TreeWriter().RemoveIndexKey(keys[order[k]].data());
            else
                kept.push_back(keys[order[k]]);
        }
        SetCount(int32_t(kept.size()));
        report = TreeVerifier(*cursor_).Verify();
        if (!report.Error.empty()) return "halved: " + report.Error;
        if (report.Keys != int32_t(kept.size())) return "halved: " + std::to_string(report.Keys) + " keys";
        kept = Sorted(kept);
        if (std::string error = CheckRecordNumbers(kept, random); !error.empty()) return "halved: " + error;
        if (cursor_->Header().GetPhysicalPagesUsed() !=
            int32_t(report.PageNumbers.size() + FreePages(*cursor_).size()))
            return "halved: pages neither in the tree nor free";

        // All of them: an empty index whose pages all wait on the free chain.
        for (const Key& key : kept) cursor_->TreeWriter().RemoveIndexKey(key.data());
        SetCount(0);
        if (cursor_->Header().GetRootPageNumber() != 0) return "emptied: a root is left";
        const int32_t pages = cursor_->Header().GetPhysicalPagesUsed();
        if (int32_t(FreePages(*cursor_).size()) != pages) return "emptied: pages not on the free chain";
        const int32_t again = std::min<int32_t>(5000, count / 4);
        for (int32_t i = 0; i < again; ++i) cursor_->TreeWriter().AddIndexKey(keys[size_t(i)].data(), i + 1);
        SetCount(again);
        if (cursor_->Header().GetPhysicalPagesUsed() != pages)
            return "refilled: the file grew past its free pages";
        if (std::string error = TreeVerifier(*cursor_).Verify().Error; !error.empty())
            return "refilled: " + error;
        return "";
    }

  private:
    using Key = std::vector<uint8_t>;
    // The flag byte and the 20 characters of the key field.
    static constexpr size_t kKeyBytes = 21;

    static std::vector<TFieldDefinition> RowFields() {
        return {Field(1, "N", NativeType::Integer), Field(2, "NIMI", NativeType::String, 20)};
    }
    static TIndexDefinition ValueIndex() { return MakeIndex(RowFields(), "Arvo", {1, 2}, false); }
    std::unique_ptr<TDataCursor> MakeTable(const std::string& name, const std::vector<int32_t>& values,
                                           std::vector<TIndexDefinition> indexes) {
        CreateIndexedTable(directory_, name, RowFields(), std::move(indexes));
        auto cursor = Open(name, true);
        std::vector<uint8_t> record(cursor->GetRecordSize());
        for (int32_t value : values) {
            cursor->Rules().InitRecord(record.data());
            SetInt(*cursor, record.data(), 1, value);
            SetText(*cursor, record.data(), 2, "nimi " + std::to_string(value % 1000));
            cursor->AppendRecord(record.data(), false);
        }
        return cursor;
    }
    // (field 1, record ID) of every record in the active index's order.
    static std::vector<std::pair<int32_t, int32_t>> Walk(TDataCursor& cursor) {
        std::vector<std::pair<int32_t, int32_t>> rows;
        std::vector<uint8_t> record(cursor.GetRecordSize());
        cursor.SetToBegin();
        while (cursor.GetNextRecord(record.data()) == 0)
            rows.emplace_back(GetInt(cursor, record.data(), 1), GetRecordID(record.data()));
        return rows;
    }
    Key KeyOf(const std::string& text) {
        std::vector<uint8_t> record(cursor_->GetRecordSize());
        SetText(*cursor_, record.data(), 1, text);
        PutRecordID(record.data(), 0);
        Key key(cursor_->GetKeySize());
        cursor_->GetKeyValues(record.data(), key.data());
        return key;
    }
    std::vector<Key> Sorted(std::vector<Key> keys) {
        std::sort(keys.begin(), keys.end(), [&](const Key& a, const Key& b) {
            return cursor_->CompareKeys(a.data(), b.data(), 21) < 0;
        });
        return keys;
    }
    void SetCount(int32_t count) { FilesOf(*cursor_).Data().SetRecordCount(count); }
    // Record number n of the set stands on the n-th key in order, for the ends
    // and 200 numbers between.
    std::string CheckRecordNumbers(const std::vector<Key>& sorted, std::mt19937& random) {
        const int32_t count = int32_t(sorted.size());
        std::vector<int32_t> sample = {1, 2, count / 2, count - 1, count};
        for (int i = 0; i < 200; ++i) sample.push_back(1 + int32_t(random() % uint32_t(count)));
        for (int32_t n : sample) {
            const std::string at = "record number " + std::to_string(n);
            if (!cursor_->SetToRecordNumber(n)) return at + " not found";
            if (cursor_->GetRecordNumber() != n)
                return at + " reads back as " + std::to_string(cursor_->GetRecordNumber());
            if (cursor_->GetKey() == nullptr) return at + " has no key";
            if (std::memcmp(cursor_->GetKey(), sorted[size_t(n - 1)].data(), sorted[0].size()) != 0)
                return at + " stands on another key";
        }
        return "";
    }

    std::unique_ptr<TDataCursor> cursor_;
};

}  // namespace qdb::cursortest::indexsize
