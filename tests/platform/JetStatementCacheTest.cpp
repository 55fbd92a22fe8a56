// The plans a connection keeps for its recent statements.
#include "platform/jet/JetStatementCache.h"

#include <gtest/gtest.h>

namespace {

// Only the SQL list is filled, with one text; that is enough to tell one plan from another in the
// checks.
JetPlan PlanOf(const char* sql)
{
    JetPlan plan;
    plan.sql << QByteArray(sql);
    return plan;
}

// The statements kept, checked one by one (each check makes it the most
// recently used).
QStringList Kept(JetStatementCache& cache, const QStringList& candidates)
{
    // The result follows the order of the candidates, not the order of use, so expected lists must
    // be written in candidate order.
    QStringList kept;
    for (const QString& statement : candidates) {
        if (cache.Find(statement)) {
            kept << statement;
        }
    }
    return kept;
}

TEST(JetStatementCache, FindsAPlanByItsStatementText)
{
    JetStatementCache cache(4);
    JetStatementCache::Entry* a = cache.Insert(QStringLiteral("Select a From t"), PlanOf("SELECT [a] FROM [t]"));
    cache.Insert(QStringLiteral("Select b From t"), PlanOf("SELECT [b] FROM [t]"));
    // Comparing pointers also checks that the entry stays at the same address after a second
    // insert.
    EXPECT_EQ(cache.Find(QStringLiteral("Select a From t")), a);
    EXPECT_EQ(a->plan.sql, QList<QByteArray>{"SELECT [a] FROM [t]"});
    EXPECT_EQ(cache.Find(QStringLiteral("select a from t")), nullptr) << "the text is the key, case and all";
    EXPECT_EQ(cache.Find(QStringLiteral("Select c From t")), nullptr);
}

TEST(JetStatementCache, DropsTheLeastRecentlyUsedPlanWhenFull)
{
    JetStatementCache cache(3);
    cache.Insert(QStringLiteral("a"), PlanOf("1"));
    cache.Insert(QStringLiteral("b"), PlanOf("2"));
    cache.Insert(QStringLiteral("c"), PlanOf("3"));
    ASSERT_NE(cache.Find(QStringLiteral("a")), nullptr); // a is now used after b and c
    // The order of use is now b, c, a, so the fourth plan pushes out b, although a was inserted
    // first.
    cache.Insert(QStringLiteral("d"), PlanOf("4"));
    EXPECT_EQ(cache.Size(), 3);
    EXPECT_EQ(Kept(cache, {"a", "b", "c", "d"}), (QStringList{"a", "c", "d"}));
}

TEST(JetStatementCache, APlanInUseStaysBeyondTheCapacityUntilItIsIdle)
{
    JetStatementCache cache(2);
    // The mark is set before the later inserts, so a is already in use when c exceeds the capacity
    // of 2.
    cache.Insert(QStringLiteral("a"), PlanOf("1"))->busy = true;
    cache.Insert(QStringLiteral("b"), PlanOf("2"));
    cache.Insert(QStringLiteral("c"), PlanOf("3"));
    // The idle b is kept too: it is not dropped in place of the older, busy a.
    EXPECT_EQ(cache.Size(), 3);

    // Checking b and c leaves the busy a least recently used.
    EXPECT_EQ(Kept(cache, {"b", "c"}), (QStringList{"b", "c"}));
    // This lookup makes a the most recently used, so b and c are looked up again to make it the
    // oldest.
    cache.Find(QStringLiteral("a"))->busy = false;
    cache.Find(QStringLiteral("b"));
    cache.Find(QStringLiteral("c"));
    // One insert drops two plans here: a and b go, taking four entries down to the capacity of 2.
    cache.Insert(QStringLiteral("d"), PlanOf("4"));
    EXPECT_EQ(cache.Size(), 2);
    EXPECT_EQ(Kept(cache, {"a", "b", "c", "d"}), (QStringList{"c", "d"}));
}

TEST(JetStatementCache, ClearForgetsEveryPlan)
{
    JetStatementCache cache(4);
    cache.Insert(QStringLiteral("a"), PlanOf("1"));
    cache.Insert(QStringLiteral("b"), PlanOf("2"));
    cache.Clear();
    EXPECT_EQ(cache.Size(), 0);
    EXPECT_EQ(Kept(cache, {"a", "b"}), QStringList());
    // The same text returns with different SQL, so a leftover of the old plan "1" would show.
    cache.Insert(QStringLiteral("a"), PlanOf("5"));
    EXPECT_EQ(cache.Find(QStringLiteral("a"))->plan.sql, QList<QByteArray>{"5"});
}

} // namespace
