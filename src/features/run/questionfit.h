#pragma once

#include <QFont>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>
#include <cmath>

namespace qv {

// How large the question and its answer tiles are drawn so that the whole question and every option fit the
// room the stage has for them. Both start at their natural sizes (which follow the text size) and step down
// together, the option's letter with its text, until everything fits or they reach the floor; what does not
// fit at the floor scrolls. Text is measured the way the stage lays it out (same fonts, widths, wrapping and
// line heights), so what fits here fits on screen.
//
// The floor is 24 logical pixels for the question and the options alike. It binds only at the smallest
// windows (1024 x 640, the program's minimum, with large text): there 24 px is 3.75 % of the window's
// height, close to the classroom rule of thumb for slides (nothing under 24 pt on a 7.5-inch slide, 4.4 %),
// and on a 65-inch panel it gives capitals about 25 mm tall, which subtend 16 minutes of arc, the smallest
// that display ergonomics count as legible, from about 5.5 m: the back row of a usual classroom.
class QuestionFit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString question READ question WRITE setQuestion NOTIFY inputChanged)
    // The question's natural size before the text size (44 short, 34 long).
    Q_PROPERTY(qreal questionSize READ questionSize WRITE setQuestionSize NOTIFY inputChanged)
    Q_PROPERTY(QStringList options READ options WRITE setOptions NOTIFY inputChanged)
    // A number question: a fixed panel instead of tiles.
    Q_PROPERTY(bool numeric READ numeric WRITE setNumeric NOTIFY inputChanged)
    // The room for the question and its answers.
    Q_PROPERTY(qreal width READ width WRITE setWidth NOTIFY inputChanged)
    Q_PROPERTY(qreal height READ height WRITE setHeight NOTIFY inputChanged)
    // Taken from the top (the passage and the gap under it).
    Q_PROPERTY(qreal reservedHeight READ reservedHeight WRITE setReservedHeight NOTIFY inputChanged)
    // The picture beside the question, 0 x 0 when there is none.
    Q_PROPERTY(qreal imageWidth READ imageWidth WRITE setImageWidth NOTIFY inputChanged)
    Q_PROPERTY(qreal imageHeight READ imageHeight WRITE setImageHeight NOTIFY inputChanged)
    Q_PROPERTY(qreal answersGap READ answersGap WRITE setAnswersGap NOTIFY inputChanged)
    // Taken from each tile's text after the reveal (the count chip and its gap).
    Q_PROPERTY(qreal trailingWidth READ trailingWidth WRITE setTrailingWidth NOTIFY inputChanged)

    Q_PROPERTY(int questionPixelSize READ questionPixelSize NOTIFY fitted)
    Q_PROPERTY(int optionPixelSize READ optionPixelSize NOTIFY fitted)
    Q_PROPERTY(qreal badgeSize READ badgeSize NOTIFY fitted)
    // The lowest option row that holds every option's text.
    Q_PROPERTY(qreal rowHeight READ rowHeight NOTIFY fitted)
    // The height the question and its answers take at the chosen sizes.
    Q_PROPERTY(qreal neededHeight READ neededHeight NOTIFY fitted)
    Q_PROPERTY(bool fits READ fits NOTIFY fitted)

    Q_PROPERTY(qreal tilePadding READ tilePadding CONSTANT)
    Q_PROPERTY(qreal badgeGap READ badgeGap CONSTANT)
    Q_PROPERTY(qreal questionLineHeight READ questionLineHeight CONSTANT)
    Q_PROPERTY(qreal optionLineHeight READ optionLineHeight CONSTANT)
    Q_PROPERTY(int optionLines READ optionLines CONSTANT)
    Q_PROPERTY(qreal scrollGutter READ scrollGutter CONSTANT)

public:
    static constexpr int FloorPixelSize = 24;
    // The option text's natural size before the text size; its letter has the same.
    static constexpr qreal OptionSize = 30;
    // At the option's natural size the badge is 64 across; it keeps that proportion to the letter.
    static constexpr qreal BadgePerPixel = 64.0 / 30.0;
    static constexpr qreal TilePadding = 18;
    static constexpr qreal BadgeGap = 18;
    static constexpr qreal RowPadding = 6;
    static constexpr qreal QuestionLineHeight = 1.2;
    static constexpr qreal OptionLineHeight = 1.15;
    static constexpr int OptionLines = 3;
    // Each step draws the text at this share of the step before.
    static constexpr qreal Step = 0.92;
    // When even the floor does not fit, the content scrolls and leaves this much for the scroll bar.
    static constexpr qreal ScrollGutter = 16;

    explicit QuestionFit(QObject *parent = nullptr);

    // The height of the text laid out in the width, word-wrapped, each line at lineHeight times its own.
    struct Layout {
        qreal height = 0;
        int lines = 0;
    };
    static Layout layOut(const QFont &font, const QString &text, qreal width, qreal lineHeight);

    QString question() const { return m_question; }
    void setQuestion(const QString &value);
    qreal questionSize() const { return m_questionSize; }
    void setQuestionSize(qreal value);
    QStringList options() const { return m_options; }
    void setOptions(const QStringList &value);
    bool numeric() const { return m_numeric; }
    void setNumeric(bool value);
    qreal width() const { return m_width; }
    void setWidth(qreal value);
    qreal height() const { return m_height; }
    void setHeight(qreal value);
    qreal reservedHeight() const { return m_reservedHeight; }
    void setReservedHeight(qreal value);
    qreal imageWidth() const { return m_imageWidth; }
    void setImageWidth(qreal value);
    qreal imageHeight() const { return m_imageHeight; }
    void setImageHeight(qreal value);
    qreal answersGap() const { return m_answersGap; }
    void setAnswersGap(qreal value);
    qreal trailingWidth() const { return m_trailingWidth; }
    void setTrailingWidth(qreal value);

    int questionPixelSize() const { return result().questionPixelSize; }
    int optionPixelSize() const { return result().optionPixelSize; }
    qreal badgeSize() const { return badgeFor(result().optionPixelSize); }
    qreal rowHeight() const { return result().rowHeight; }
    qreal neededHeight() const { return result().neededHeight; }
    bool fits() const { return result().fits; }

    static qreal tilePadding() { return TilePadding; }
    static qreal badgeGap() { return BadgeGap; }
    static qreal questionLineHeight() { return QuestionLineHeight; }
    static qreal optionLineHeight() { return OptionLineHeight; }
    static int optionLines() { return OptionLines; }
    static qreal scrollGutter() { return ScrollGutter; }
    static qreal badgeFor(int optionPixelSize) { return std::round(optionPixelSize * BadgePerPixel); }

signals:
    void inputChanged();
    // The sizes were worked out again (once for a batch of input changes).
    void fitted();

private:
    struct Result {
        int questionPixelSize = FloorPixelSize;
        int optionPixelSize = FloorPixelSize;
        qreal rowHeight = 0;
        qreal neededHeight = 0;
        bool fits = false;
        friend bool operator==(const Result &, const Result &) = default;
    };

    template <typename T> void set(T &member, const T &value);
    const Result &result() const;
    Result compute() const;
    // The height the content takes at the two sizes, and whether every option keeps to its lines.
    std::pair<qreal, bool> need(qreal width, int questionPixels, int optionPixels, qreal *rowHeight) const;
    void announce();

    QString m_question;
    qreal m_questionSize = 44;
    QStringList m_options;
    bool m_numeric = false;
    qreal m_width = 0;
    qreal m_height = 0;
    qreal m_reservedHeight = 0;
    qreal m_imageWidth = 0;
    qreal m_imageHeight = 0;
    qreal m_answersGap = 24;
    qreal m_trailingWidth = 0;

    mutable Result m_result;
    mutable bool m_dirty = true;
    bool m_announcing = false;
    Result m_announced;
};

} // namespace qv
