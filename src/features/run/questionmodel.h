#pragma once

#include "live/runstate.h"

#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace qv {

// What the question view shows of a run state: the header, the answered meter, the option tiles with their
// reveal looks and counts, the number answer, the picture's address and who answered what. A reveal counts
// only in the revealed phase; a run total of 0 (not sent) falls back to the question's own. A picture given as
// a path comes from the backend at apiBase, handed in by the view; without it there is no picture.
class QuestionModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    // QML reaches the looks only as QuestionModel.TileLook.<name>.
    Q_CLASSINFO("RegisterEnumClassesUnscoped", "false")
    Q_PROPERTY(QString apiBase READ apiBase WRITE setApiBase NOTIFY changed)
    Q_PROPERTY(qv::RunState state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY changed)
    Q_PROPERTY(bool revealed READ revealed NOTIFY changed)
    Q_PROPERTY(bool locked READ locked NOTIFY changed)
    Q_PROPERTY(bool open READ open NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(bool isLast READ isLast NOTIFY changed)
    Q_PROPERTY(QString header READ header NOTIFY changed)
    Q_PROPERTY(bool multi READ multi NOTIFY changed)
    Q_PROPERTY(bool numeric READ numeric NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(int textSize READ textSize NOTIFY changed)
    Q_PROPERTY(QString passage READ passage NOTIFY changed)
    Q_PROPERTY(QUrl imageSource READ imageSource NOTIFY changed)
    Q_PROPERTY(QString answeredText READ answeredText NOTIFY changed)
    Q_PROPERTY(qreal answeredFraction READ answeredFraction NOTIFY changed)
    Q_PROPERTY(QString correctText READ correctText NOTIFY changed)
    Q_PROPERTY(QString wrongText READ wrongText NOTIFY changed)
    Q_PROPERTY(QString noAnswerText READ noAnswerText NOTIFY changed)
    Q_PROPERTY(QString numericText READ numericText NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    // The options' texts in order, for fitting them to the stage.
    Q_PROPERTY(QStringList optionTexts READ optionTexts NOTIFY changed)
    Q_PROPERTY(QVariantList whoAnswered READ whoAnswered NOTIFY changed)

public:
    enum class TileLook { Plain, Right, Wrong };
    Q_ENUM(TileLook)

    static constexpr int LongTextFrom = 141;

    explicit QuestionModel(QObject *parent = nullptr);

    // 44 up to 140 characters, 34 beyond.
    static int textSizeFor(const QString &text);

    QString apiBase() const { return m_apiBase; }
    void setApiBase(const QString &apiBase);
    const RunState &state() const { return m_state; }
    void setState(const RunState &state);

    bool hasQuestion() const { return m_state.question.has_value(); }
    bool revealed() const;
    bool locked() const { return m_state.phase == RunPhase::Locked; }
    bool open() const { return m_state.phase == RunPhase::Question; }
    int total() const;
    bool isLast() const;
    QString header() const;
    bool multi() const;
    bool numeric() const;
    QString text() const;
    int textSize() const { return textSizeFor(text()); }
    QString passage() const;
    QUrl imageSource() const;
    QString answeredText() const;
    qreal answeredFraction() const;
    QString correctText() const;
    QString wrongText() const;
    QString noAnswerText() const;
    QString numericText() const;
    QVariantList tiles() const;
    QStringList optionTexts() const;
    QVariantList whoAnswered() const;

signals:
    void changed();

private:
    std::optional<RevealInfo> reveal() const;
    int answeredOf() const;

    QString m_apiBase;
    RunState m_state;
};

} // namespace qv
