/*
 * Keeps hand-set time orders in a hash keyed by the set of time labels, and turns them into and
 * back from the settings' variant map.
 */
#include "app/study/TimeOrders.h"

#include <algorithm>

QString TTimeOrders::KeyOf(const QStringList& Times)
{
    QStringList sorted = Times;
    std::sort(sorted.begin(), sorted.end());
    // Sorting and then dropping repeats makes {"d7","d1","d7"} and {"d1","d7"} share one key.
    sorted.removeDuplicates();
    return sorted.join(QChar(0x1f));
}

QStringList TTimeOrders::Find(const QStringList& Times) const
{
    return fOrders.value(KeyOf(Times));
}

void TTimeOrders::Set(const QStringList& Times, const QStringList& Order)
{
    if (Order.isEmpty())
        fOrders.remove(KeyOf(Times));
    else
        fOrders.insert(KeyOf(Times), Order);
}

QVariantMap TTimeOrders::ToVariant() const
{
    QVariantMap orders;
    for (auto it = fOrders.begin(); it != fOrders.end(); ++it)
        orders.insert(it.key(), it.value());
    return orders;
}

void TTimeOrders::FromVariant(const QVariantMap& Orders)
{
    fOrders.clear();
    // Empty lists are skipped, as Set would remove them.
    for (auto it = Orders.begin(); it != Orders.end(); ++it)
        if (it.value().canConvert<QStringList>() && !it.value().toStringList().isEmpty())
            fOrders.insert(it.key(), it.value().toStringList());
}
