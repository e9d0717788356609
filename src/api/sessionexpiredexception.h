#pragma once

#include "graphqlexception.h"

namespace qv {

// The session can no longer be used; the user must sign in again. The one signal of that in the program.
class SessionExpiredException : public GraphqlException {
public:
    static QString expiredCode() { return QStringLiteral("AUTH_NOT_AUTHENTICATED"); }
    static QString defaultMessage() { return QStringLiteral("Your sign-in has expired."); }

    explicit SessionExpiredException(QString message = defaultMessage())
        : GraphqlException(std::move(message), expiredCode())
    {
    }
};

} // namespace qv
