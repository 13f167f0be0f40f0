#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// The time orders set by hand, each remembered for its set of time points, so that every study
// with the same time points is shown in the same order.
class TTimeOrders
{
public:
    // The order set for the time points Times (in whatever order they come); empty when none is.
    QStringList Find(const QStringList& Times) const;
    // Remembers Order for the set of Times; an empty Order goes back to the automatic order.
    void Set(const QStringList& Times, const QStringList& Order);

    // The orders as the settings file keeps them, and taken back from there (values that are no
    // list of names are skipped).
    QVariantMap ToVariant() const;
    void FromVariant(const QVariantMap& Orders);

private:
    // The set's names sorted and joined by the unit separator, which no time label holds.
    static QString KeyOf(const QStringList& Times);

    QHash<QString, QStringList> fOrders;
};
