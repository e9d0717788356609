/*
 * Searches for text sizes at which a question and its answers fit the height, by laying the text
 * out at each size tried. A changed input marks the cached result dirty and queues one announce; a
 * getter called before that works the result out at once through result(), so reads are current
 * even ahead of the signal. compute steps down from the natural sizes and need measures one try.
 * Columns, rows and spacing come from OptionGridLayout, so measure and grid follow the same rules.
 */
#include "features/run/questionfit.h"

#include "features/run/optiongridlayout.h"
#include "ui/theme.h"

#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace qv {
namespace {

// The role's font at a size, as QvText sets it (the role's letter spacing stays).
QFont roleFont(Theme::TextRole role, QFont::Weight weight, int pixelSize)
{
    QFont font = Theme::instance()->font(role);
    font.setWeight(weight);
    font.setPixelSize(pixelSize);
    return font;
}

} // namespace

QuestionFit::QuestionFit(QObject *parent) : QObject(parent)
{
    // The text factor is read in compute but is not an input set here, so a change of it has to
    // void the cached result.
    connect(Theme::instance(), &Theme::textScaleChanged, this, [this] {
        m_dirty = true;
        announce();
    });
}

QuestionFit::Layout QuestionFit::layOut(const QFont &font, const QString &text, qreal width, qreal lineHeight)
{
    // Plain text on the stage breaks its lines where the text does, as a Text item does.
    QString shown = text;
    // QTextLayout does not break at a line feed; the line separator forces the break.
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    Layout result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Setting the width is what fills the line, so it comes before the height is read. A tile
        // too narrow for text can give a negative width, held to 1.
        line.setLineWidth(std::max<qreal>(width, 1));
        result.height += line.height() * lineHeight;
        ++result.lines;
    }
    layout.endLayout();
    return result;
}

template <typename T> void QuestionFit::set(T &member, const T &value)
{
    if (member == value)
        return;
    member = value;
    // Marked before the signal, so a handler that reads a size gets one worked out from the new
    // value.
    m_dirty = true;
    emit inputChanged();
    // Bindings set several inputs in a row: the sizes are announced once, after the last.
    if (!m_announcing) {
        m_announcing = true;
        QMetaObject::invokeMethod(this, &QuestionFit::announce, Qt::QueuedConnection);
    }
}

void QuestionFit::setQuestion(const QString &value) { set(m_question, value); }
void QuestionFit::setQuestionSize(qreal value) { set(m_questionSize, value); }
void QuestionFit::setOptions(const QStringList &value) { set(m_options, value); }
void QuestionFit::setNumeric(bool value) { set(m_numeric, value); }
void QuestionFit::setWidth(qreal value) { set(m_width, value); }
void QuestionFit::setHeight(qreal value) { set(m_height, value); }
void QuestionFit::setReservedHeight(qreal value) { set(m_reservedHeight, value); }
void QuestionFit::setImageWidth(qreal value) { set(m_imageWidth, value); }
void QuestionFit::setImageHeight(qreal value) { set(m_imageHeight, value); }
void QuestionFit::setAnswersGap(qreal value) { set(m_answersGap, value); }
void QuestionFit::setTrailingWidth(qreal value) { set(m_trailingWidth, value); }

void QuestionFit::announce()
{
    // Cleared first, so an input changed by a handler of fitted can queue the next announcement.
    m_announcing = false;
    const Result &now = result();
    // Compared with what was last announced, not last computed: a getter may have refreshed
    // m_result in between.
    if (now == m_announced)
        return;
    m_announced = now;
    emit fitted();
}

const QuestionFit::Result &QuestionFit::result() const
{
    if (m_dirty) {
        m_result = compute();
        m_dirty = false;
    }
    return m_result;
}

std::pair<qreal, bool> QuestionFit::need(qreal width, int questionPixels, int optionPixels, qreal *rowHeight) const
{
    // A picture 300 wide takes 328, so a width of 1000 leaves 672 for the question.
    const qreal questionWidth = width - (m_imageWidth > 0 ? m_imageWidth + 28 : 0);
    const Layout question = layOut(roleFont(Theme::TextRole::DisplaySmall, QFont::Bold, questionPixels),
                                   m_question, questionWidth, QuestionLineHeight);
    qreal answers = 0;
    bool keepsLines = true;
    *rowHeight = OptionGridLayout::MinRowHeight;
    if (m_numeric) {
        answers = 140;
    } else if (!m_options.isEmpty()) {
        const int count = int(m_options.size());
        const int columns = OptionGridLayout::columnsFor(count);
        const int rows = OptionGridLayout::rowsFor(count);
        const qreal cellWidth = (width - (columns - 1) * OptionGridLayout::Spacing) / columns;
        const qreal badge = badgeFor(optionPixels);
        // At width 1000 with two columns a cell is 491; with a badge of 64 and no trailing width
        // the text gets 491 - 36 - 64 - 18 = 373.
        const qreal textWidth = cellWidth - 2 * TilePadding - badge - BadgeGap - m_trailingWidth;
        const QFont font = roleFont(Theme::TextRole::HeadlineMedium, QFont::Bold, optionPixels);
        qreal tallest = badge;
        for (const QString &option : m_options) {
            const Layout text = layOut(font, option, textWidth, OptionLineHeight);
            tallest = std::max(tallest, text.height);
            // One option with too many lines fails the size, even where the height would do.
            keepsLines = keepsLines && text.lines <= OptionLines;
        }
        *rowHeight = std::max(OptionGridLayout::MinRowHeight, std::ceil(tallest + 2 * RowPadding));
        // Where a badge of 64 is the tallest, a row is 64 + 12 = 76 and two rows take 152 + 18 =
        // 170.
        answers = rows * *rowHeight + (rows - 1) * OptionGridLayout::Spacing;
    }
    // Question and picture stand side by side, so the taller one counts.
    const qreal top = std::max(question.height, m_imageHeight);
    return {m_reservedHeight + top + m_answersGap + answers, keepsLines};
}

QuestionFit::Result QuestionFit::compute() const
{
    const qreal factor = Theme::instance()->textFactor();
    const int questionNatural = std::max(FloorPixelSize, int(std::lround(m_questionSize * factor)));
    const int optionNatural = std::max(FloorPixelSize, int(std::lround(OptionSize * factor)));
    Result result;
    // Both step down together, from their natural sizes, until they fit or both stand at the floor.
    for (qreal share = 1;; share *= Step) {
        // Taken from the natural size each time, so rounding does not build up: 44 goes to 40,
        // then 37.
        result.questionPixelSize = std::max(FloorPixelSize, int(std::lround(questionNatural * share)));
        result.optionPixelSize = std::max(FloorPixelSize, int(std::lround(optionNatural * share)));
        const auto [needed, keepsLines] =
            need(m_width, result.questionPixelSize, result.optionPixelSize, &result.rowHeight);
        result.neededHeight = needed;
        result.fits = keepsLines && needed <= m_height;
        const bool atFloor =
            result.questionPixelSize == FloorPixelSize && result.optionPixelSize == FloorPixelSize;
        // With no height to fit into, the natural sizes are kept instead of stepping down to the
        // floor.
        if (result.fits || m_height <= 0)
            return result;
        if (atFloor) {
            // It scrolls: laid out beside the scroll bar's gutter.
            result.neededHeight = need(m_width - ScrollGutter, FloorPixelSize, FloorPixelSize, &result.rowHeight).first;
            // rowHeight was measured again at the narrower width too, so it agrees with
            // neededHeight; fits stays false.
            return result;
        }
    }
}

} // namespace qv
