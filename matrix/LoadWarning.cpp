#include "matrix/LoadWarning.h"

QString LoadWarningText(TLoadWarning Warning, const QString& FileName)
{
    switch (Warning) {
    case TLoadWarning::None:
        break;
    case TLoadWarning::LastPointCut:
        return QStringLiteral("%1 ends inside its last point: that value is incomplete").arg(FileName);
    case TLoadWarning::EndsEarly:
        return QStringLiteral("%1 ends early: it may be incomplete or damaged").arg(FileName);
    }
    return {};
}
