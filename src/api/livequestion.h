#pragma once

#include "api/enums.h"
#include "api/liveoption.h"

#include <QJsonObject>
#include <QList>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace qv {

// The question being shown.
struct LiveQuestion {
    Q_GADGET
    QML_VALUE_TYPE(liveQuestion)
    Q_PROPERTY(int index MEMBER index CONSTANT)
    Q_PROPERTY(int total MEMBER total CONSTANT)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString text MEMBER text CONSTANT)
    Q_PROPERTY(qv::QuestionType type MEMBER type CONSTANT)
    Q_PROPERTY(QVariantList options READ optionList CONSTANT)
    Q_PROPERTY(qint64 timeLimitMs MEMBER timeLimitMs CONSTANT)
    Q_PROPERTY(qint64 deadlineTs MEMBER deadlineTs CONSTANT)
    Q_PROPERTY(QString mediaKind READ mediaKindText CONSTANT)
    Q_PROPERTY(QString mediaUrl READ mediaUrlText CONSTANT)
    Q_PROPERTY(QString passage READ passageText CONSTANT)
    Q_PROPERTY(QString imageUrl READ imageUrlText CONSTANT)

public:
    static constexpr qint64 kMaxRemainingMs = qint64(1) << 32;

    int index = 0; // 0-based position in the test
    int total = 0; // 0 when not sent
    QString id;
    QString text;
    QuestionType type = QuestionType::Single;
    QList<LiveOption> options;
    qint64 timeLimitMs = 0;
    qint64 deadlineTs = 0; // server time, ms since the epoch; 0 is no deadline
    std::optional<QString> mediaKind;
    std::optional<QString> mediaUrl;
    std::optional<QString> passage;

    static LiveQuestion fromJson(const QJsonObject &json);

    // The medium when it is a picture (or of unknown kind); a video or audio shows no picture.
    std::optional<QString> imageUrl() const;
    // Time left against the server clock, 0 to 2^32 ms.
    qint64 remainingMs(qint64 serverNowMs) const;
    Q_INVOKABLE qint64 remainingMs() const;

    QVariantList optionList() const;
    QString mediaKindText() const { return mediaKind.value_or(QString()); }
    QString mediaUrlText() const { return mediaUrl.value_or(QString()); }
    QString passageText() const { return passage.value_or(QString()); }
    QString imageUrlText() const { return imageUrl().value_or(QString()); }

    friend bool operator==(const LiveQuestion &, const LiveQuestion &) = default;
};

} // namespace qv
