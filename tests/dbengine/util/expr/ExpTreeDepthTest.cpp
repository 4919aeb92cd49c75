// Trees of any shape stay within the stack: operator chains are bounded like
// parentheses, and trees are freed without recursion.
#include <gtest/gtest.h>
#include <pthread.h>

#include <string>

#include "dbengine/error/EQDBEngineError.h"
#include "dbengine/util/expr/ExpValueAccess.h"
#include "dbengine/util/expr/ExpVerifierTestSupport.h"
#include "dbengine/util/expr/TExpressionEvaluator.h"

namespace qdb {
namespace {

using testing::ExpressionFixture;
using testing::FakeRecord;
using testing::Tree;

// "Id<op>1<op>1...<op>1 = value" with terms ones.
std::string Chain(const std::string& op, int terms, int value) {
    // Chain("+", 3, 9) gives "Id+1+1+1 = 9": the number of terms is the number of operators, since
    // Id itself is not counted.
    std::string text = "Id";
    // Each term adds the operator and one digit. The extra 16 cover "Id", " = " and the longest
    // 32-bit int with its sign: 2 + 3 + 11.
    text.reserve(static_cast<size_t>(terms) * (op.size() + 1) + 16);
    for (int i = 0; i < terms; ++i) text += op + "1";
    return text + " = " + std::to_string(value);
}

// A chain without a single parenthesis must end in the same "nested too deeply" error as deep
// nesting, not in a stack overflow. The texts cover +, * and OR, because each operator level of
// the grammar can build a chain of its own.
TEST(ExpTreeDepth, LongOperatorChainsAreRefusedWithTheFilterError) {
    const std::string texts[] = {Chain("+", 200000, 5), Chain("*", 200000, 5),
                                 [] {
                                     std::string t = "Id = 1";
                                     for (int i = 0; i < 200000; ++i) t += " OR Id = 1";
                                     return t;
                                 }(),
                                 // Two chains within the limit, one below the other.
                                 [] {
                                     // Each chain has kMaxExpressionDepth - 10 operators and so
                                     // stays under the limit alone. The parenthesised one is the
                                     // first operand of the AND chain, so it lies at the bottom
                                     // and the two depths add up. A limit counted afresh for each
                                     // chain would let this text pass.
                                     std::string t = "(" + Chain("+", kMaxExpressionDepth - 10, 0) + ")";
                                     for (int i = 0; i < kMaxExpressionDepth - 10; ++i) t += " AND Flag";
                                     return t;
                                 }()};
    for (const std::string& text : texts) {
        ExpressionFixture fixture(true);
        try {
            fixture.Verify(text, true, true);
            // ADD_FAILURE records the failure and goes on with the next text, where FAIL would
            // leave the test. The text is cut to 40 characters because a full one runs to hundreds
            // of thousands.
            ADD_FAILURE() << "accepted: " << text.substr(0, 40);
        } catch (const EQDBEngineError& e) {
            EXPECT_EQ(e.ErrorCode(), QDB_INVALIDFILTER);
            EXPECT_NE(e.ErrorMessage().find("nested too deeply"), std::string::npos) << e.ErrorMessage();
        }
    }
}

TEST(ExpTreeDepth, ChainsWithinTheLimitVerifyAndEvaluate) {
    // The ten levels left free make room for what the chain does not count, such as the leaf Id
    // and the comparison on top.
    const int terms = kMaxExpressionDepth - 10;
    ExpressionFixture fixture(true);
    Tree tree = fixture.Verify(Chain("+", terms, 7 + terms), true, true);
    FakeRecord record;
    // Id reads as 7 here and each term adds 1, so the left side comes to 7 + terms, the very value
    // on the right. The comparison is therefore true, which reads back as the word 1.
    record.integers[2] = 7;
    EvaluateExpressionToken(tree.get(), record.Buffer(), nullptr, &FakeRecord::ReadField, 0);
    EXPECT_FALSE(tree->IsNull);
    EXPECT_EQ(ReadWordValue(*tree), 1);
}

// Runs work on a thread with a stack of the given size.
void RunOnSmallStack(size_t stackSize, void (*work)(void*), void* argument) {
    // The two arguments travel through pthread's single void pointer. The struct lives in this
    // stack frame, which is sound because the function joins the thread before it returns.
    struct Call {
        void (*work)(void*);
        void* argument;
    } call{work, argument};
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize);
    pthread_t thread;
    // The lambda captures nothing, so it converts to the plain function pointer that
    // pthread_create takes.
    auto start = [](void* p) -> void* {
        auto* c = static_cast<Call*>(p);
        c->work(c->argument);
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attributes, start, &call), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

TEST(ExpTreeDepth, DeepTreesAreMeasuredAndFreedWithoutRecursion) {
    // Far deeper than the small stack below holds frames for.
    constexpr int kDepth = 100000;
    TExpToken* root = new TExpToken();
    // Starts at 1 because the first token is the leaf: kDepth - 1 minus signs above it make kDepth
    // levels.
    for (int i = 1; i < kDepth; ++i) {
        auto* minus = new TExpToken();
        minus->TokenType = etUNARY;
        minus->TokenOperator = eoMINUS;
        // The new token takes ownership of the whole tree so far, so root remains the only raw
        // pointer and always names the top.
        minus->LeftToken.reset(root);
        root = minus;
    }
    struct Result {
        TExpToken* root;
        int32_t depth = 0;
    } result{root};
    // 256 KB shared by 100000 levels is under 3 bytes a level, less than any call frame, so one
    // recursive call per level would crash here.
    RunOnSmallStack(
        256 * 1024,
        [](void* p) {
            auto* r = static_cast<Result*>(p);
            r->depth = ExpressionTreeDepth(r->root);
            FreeExpressionTokens(r->root);
        },
        &result);
    EXPECT_EQ(result.depth, kDepth);
    // The free function takes the pointer by reference and clears it, which is why the worker
    // passes r->root and not a copy.
    EXPECT_EQ(result.root, nullptr);
}

// Trees that leave many tokens pending at once, more than the walks keep in
// place, are measured and freed as whole as narrow ones.
TEST(ExpTreeDepth, WideTreesAreMeasuredAndFreedWhole) {
    struct Case {
        const char* what;
        int width;      // arguments of the root
        int rightward;  // binary links under each argument, each with a leaf on its left
    };
    const Case cases[] = {{"a leaf", 0, 0},
                          {"a few arguments", 3, 0},
                          {"many arguments", 200, 0},
                          {"a long right-leaning chain", 1, 500},
                          {"many arguments over chains", 50, 40}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Builds one argument from the bottom up: each link takes the earlier top as its right
        // child and gets a fresh leaf on the left. With rightward 0 the result is a single leaf.
        auto chain = [&c] {
            auto* top = new TExpToken();
            for (int i = 0; i < c.rightward; ++i) {
                auto* link = new TExpToken();
                link->TokenType = etBINARY;
                link->TokenOperator = eoADD;
                link->LeftToken = std::make_unique<TExpToken>();
                link->RightToken.reset(top);
                top = link;
            }
            return top;
        };
        TExpToken* root = new TExpToken();
        root->TokenType = etFUNC;
        for (int i = 0; i < c.width; ++i) root->ArgumentTokens.emplace_back(chain());
        // The root counts 1, the links rightward and the last leaf 1, so 40 links give 42 however
        // many arguments stand side by side. Without arguments the root alone is depth 1.
        EXPECT_EQ(ExpressionTreeDepth(root), c.width == 0 ? 1 : c.rightward + 2);
        FreeExpressionTokens(root);
        EXPECT_EQ(root, nullptr);
    }
}

TEST(ExpTreeDepth, TokensHoldOnlyTheValueBufferTheyNeed) {
    ExpressionFixture fixture(true);
    Tree tree = fixture.Verify(Chain("+", 100, 0), true, true);
    EXPECT_LE(tree->ValueBufferSize, kMinValueBufferSize);
    EXPECT_LE(tree->LeftToken->ValueBufferSize, kMinValueBufferSize);
    // Keeps the two checks above meaningful: if the minimum itself grew to 1024 or more, they
    // could pass with large buffers in every token.
    EXPECT_LT(kMinValueBufferSize, 1024);
}

}  // namespace
}  // namespace qdb

namespace qdb {
namespace {

// Trees from a peer need not have the shape the parser gives.
TEST(ExpTreeShape, OperatorsWithoutAnOperandAreRefused) {
    for (TExpTokenType kind : {etCOMPARE, etBINARY}) {
        for (TExpOperator op : {eoEQ, eoAND, eoADD}) {
            // 0 leaves out the left operand, 1 the right and 2 both, so each kind and operator is
            // tried with every incomplete set of operands.
            for (int missing = 0; missing < 3; ++missing) {  // left, right, both
                Tree tree(new TExpToken());
                tree->TokenType = kind;
                tree->TokenOperator = op;
                tree->DataType = NativeType::Boolean;
                if (missing == 1) tree->LeftToken = std::make_unique<TExpToken>();
                if (missing == 0) tree->RightToken = std::make_unique<TExpToken>();
                // Record and field callback are null, so nothing but the shape of the tree is
                // there to cause the error. The missing operand has to be noticed before it is
                // dereferenced.
                EXPECT_THROW(EvaluateExpressionToken(tree.get(), nullptr, nullptr, nullptr, 0), EQDBEngineError)
                    << int(kind) << " " << int(op) << " " << missing;
            }
        }
    }
}

}  // namespace
}  // namespace qdb
