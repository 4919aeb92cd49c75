// A filter or WHERE condition turned, when it is prepared, into typed tests
// that read the record image directly: each comparison of a stored field (or
// UPPER/LOWER of a stored text) with a constant, NULL included, or with another
// stored non-text field knows the fields' offsets and native types and holds
// the constant converted once; AND and OR chains run as loops that stop at the first test
// that decides them. The results are exactly those of evaluating the tree
// (TExpressionEvaluator), which stays the reference: a condition with any part
// this form does not cover is not prepared, and the caller evaluates the tree.
// Given the tree evaluator's field callback, the parts of an AND, OR or NOT
// that it does not cover are evaluated by the tree in their place instead,
// in the tree's own order, so that each record sees the same evaluations.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "dbengine/util/TFieldDefinition.h"
#include "dbengine/util/expr/ExpRecordSource.h"
#include "dbengine/util/expr/TExpToken.h"

namespace qdb {

class TTypedFilter {
  public:
    // Null when the tree has a part that is none of those tests, or a field
    // that is not stored in the record image. fields are found by FieldNo.
    static std::unique_ptr<TTypedFilter> Prepare(const TExpToken* root,
                                                 std::span<const TFieldDefinition> fields, uint32_t localeId);

    // The tree evaluator's reading of fields, for the parts left to it.
    struct TTreeFallback {
        void* callbackData = nullptr;
        TExpFieldCallback fieldCallback = nullptr;
    };
    // As Prepare, with uncovered parts below an AND, OR or NOT left to the
    // tree, whose tokens then take their values as the tree evaluator writes
    // them: root must outlive the filter. Null when no part is covered.
    static std::unique_ptr<TTypedFilter> PrepareWithFallback(TExpToken* root,
                                                             std::span<const TFieldDefinition> fields,
                                                             uint32_t localeId,
                                                             const TTreeFallback& fallback);

    // Whether cursor filters and SQL WHERE take typed tests where they apply
    // (the default). Turned off, everything goes through the tree evaluator:
    // the reference the differential tests compare with.
    static void SetInUse(bool inUse);
    static bool InUse();

    ~TTypedFilter();
    TTypedFilter(const TTypedFilter&) = delete;
    TTypedFilter& operator=(const TTypedFilter&) = delete;

    // Whether the record image passes. A damaged BCD value raises as the
    // tree evaluator does.
    bool Matches(const uint8_t* record) const;
    // Whether Matches reads nothing but the record image: no part is left to
    // the tree, whose field callback reads the caller's own buffers.
    bool ReadsImageOnly() const { return trees_.empty(); }

    // Public for the preparation's helpers; not part of the interface.
    struct TTest;
    struct TNode;

  private:
    TTypedFilter();
    static std::unique_ptr<TTypedFilter> Build(const TExpToken* root,
                                               std::span<const TFieldDefinition> fields, uint32_t localeId,
                                               const TTreeFallback& fallback);
    void DropImpliedNullTests();
    bool Evaluate(int32_t node, const uint8_t* record) const;
    bool RunTest(const TTest& test, const uint8_t* record) const;

    std::vector<TNode> nodes_;
    std::vector<TTest> tests_;
    std::vector<int32_t> children_;
    // The tests of a filter that is one AND of tests (or one test), in order.
    std::vector<int32_t> flat_;
    // flat_ as its kernels, when every one of its tests has one.
    struct TKernelRun {
        bool (*run)(const TTest&, const uint8_t*);
        const TTest* test;
    };
    std::vector<TKernelRun> kernels_;
    // The parts left to the tree evaluator, in the caller's tree.
    std::vector<TExpToken*> trees_;
    TTreeFallback fallback_;
    uint32_t locale_ = 0;

    friend class TTypedFilterBuilder;
};

}  // namespace qdb
