/*
 * Holds the shared look: a font for each text role, the colours, the palette and the shadow. One
 * instance serves C++ and QML alike. loadFonts() registers the bundled faces and the substitutes
 * for the family name, and buildTheme() sets the controls' style, the palette and the application
 * font. A change of either text scale rebuilds the role fonts, sets the application font again and
 * then signals.
 */
#include "ui/theme.h"

#include "ui/brandimageprovider.h"

#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QPalette>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QResource>
#include <array>
#include <cmath>

namespace {
Q_LOGGING_CATEGORY(lcUi, "qv.ui")
}

namespace qv {
namespace {

// One row of the type scale before any text scaling. Size and letter spacing are in pixels; the
// line height is a multiplier.
struct Role {
    qreal size;
    int weight;
    qreal letterSpacing;
    qreal lineHeight; // 0: the font's own
};

// Same order as Theme::TextRole.
const std::array<Role, 15> &roles()
{
    static const std::array<Role, 15> table{{
        {64, 800, -1.6, 1.05}, // DisplayLarge
        {48, 800, -1.2, 1.08}, // DisplayMedium
        {38, 800, -1.0, 1.1},  // DisplaySmall
        {32, 400, 0, 0},       // HeadlineLarge
        {30, 800, -0.8, 1.15}, // HeadlineMedium
        {25, 700, -0.5, 1.2},  // HeadlineSmall
        {21, 700, -0.3, 0},    // TitleLarge
        {18, 700, -0.15, 0},   // TitleMedium
        {16, 700, 0, 0},       // TitleSmall
        {18, 400, 0, 1.45},    // BodyLarge
        {16, 400, 0, 1.45},    // BodyMedium
        {14, 500, 0, 1.35},    // BodySmall
        {18, 700, 0.1, 0},     // LabelLarge
        {15, 600, 0, 0},       // LabelMedium
        {12.5, 800, 1.2, 0},   // LabelSmall
    }};
    return table;
}

const Role &roleOf(Theme::TextRole role)
{
    // The enum value is the row's index, so reordering either side gives roles the wrong look.
    // at() throws for a value beyond the table.
    return roles().at(std::size_t(role));
}

const QStringList &fontFiles()
{
    static const QStringList files{
        QStringLiteral(":/assets/fonts/PublicSans_400Regular.ttf"),
        QStringLiteral(":/assets/fonts/PublicSans_500Medium.ttf"),
        QStringLiteral(":/assets/fonts/PublicSans_600SemiBold.ttf"),
        QStringLiteral(":/assets/fonts/PublicSans_700Bold.ttf"),
        QStringLiteral(":/assets/fonts/PublicSans_800ExtraBold.ttf"),
        QStringLiteral(":/assets/fonts/MaterialIcons-Regular.ttf"),
    };
    return files;
}

// The faces are stored uncompressed in the resources, so the font database reads them where they lie instead
// of from a copy on the heap; a compressed one is read through a copy.
int addFont(const QString &file)
{
    const QResource resource(file);
    // A missing file also goes this way and comes back as a negative id, which loadFonts()
    // reports.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression)
        return QFontDatabase::addApplicationFont(file);
    // fromRawData() wraps the bytes without copying them, so the resource must stay registered for
    // as long as the font is in use.
    return QFontDatabase::addApplicationFontFromData(
        QByteArray::fromRawData(reinterpret_cast<const char *>(resource.data()), qsizetype(resource.size())));
}

} // namespace

Theme::Theme(QObject *parent) : QObject(parent)
{
    rebuildFonts();
}

// Fills the array that font() reads by role and the list in the same order, so that both always
// hold the same sizes.
void Theme::rebuildFonts()
{
    const qreal factor = textFactor();
    m_fontList.clear();
    for (std::size_t i = 0; i < roles().size(); ++i) {
        const Role &r = roles()[i];
        QFont f(fontFamily());
        // Pixel sizes must be whole and above 0. BodySmall at a factor of 1.25 is 14 * 1.25 = 17.5
        // and becomes 18.
        f.setPixelSize(std::max(1, int(std::lround(r.size * factor))));
        f.setWeight(QFont::Weight(r.weight));
        // The spacing is absolute, so it has to grow with the size: -1.6 at a factor of 1.5
        // becomes -2.4.
        if (r.letterSpacing != 0)
            f.setLetterSpacing(QFont::AbsoluteSpacing, r.letterSpacing * factor);
        m_fonts[i] = f;
        m_fontList.append(f);
    }
}

Theme *Theme::instance()
{
    // Made at the first call and never deleted, so no static destructor takes it away from late
    // users at exit.
    static Theme *tokens = new Theme;
    return tokens;
}

Theme *Theme::create(QQmlEngine *engine, QJSEngine *)
{
    const QString images = QString::fromLatin1(BrandImageProvider::id);
    // The engine takes ownership of the provider. The check keeps a provider that is already
    // registered under this id.
    if (engine && !engine->imageProvider(images))
        engine->addImageProvider(images, new BrandImageProvider);
    // Without this the engine could delete the shared instance while C++ code or another engine
    // still uses it.
    QJSEngine::setObjectOwnership(instance(), QJSEngine::CppOwnership);
    return instance();
}

QUrl Theme::brandImage(const QString &name)
{
    return QUrl(QStringLiteral("image://%1/%2").arg(QString::fromLatin1(BrandImageProvider::id), name));
}

void Theme::loadFonts()
{
    QString family;
    for (const QString &file : fontFiles()) {
        const int id = addFont(file);
        if (id < 0) {
            qCWarning(lcUi).noquote() << "Font not loaded:" << file;
            continue;
        }
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        // The first text face that loads gives the family. The icon font is left out by its file
        // name, so it can't become the face for text.
        if (family.isEmpty() && !families.isEmpty() && file.contains(QLatin1String("PublicSans")))
            family = families.first();
    }
    // Text names the family "PublicSans"; it resolves to the bundled face, or to any sans-serif face.
    QStringList substitutes;
    // Substitutes are tried in order, so the bundled face goes before the system ones. If none of
    // its files loaded, the list starts with DejaVu Sans.
    if (!family.isEmpty())
        substitutes << family;
    substitutes << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans")
                << QStringLiteral("Noto Sans") << QStringLiteral("Arial") << QStringLiteral("Helvetica")
                << QStringLiteral("sans-serif");
    QFont::insertSubstitutions(fontFamily(), substitutes);
}

void Theme::buildTheme()
{
    // Must run before any QML that imports Qt Quick Controls is loaded, as the style can't be
    // changed after that.
    QQuickStyle::setStyle(QStringLiteral("Basic"));

    QPalette p;
    const QColor white(Qt::white);
    p.setColor(QPalette::Window, page());
    p.setColor(QPalette::WindowText, ink());
    p.setColor(QPalette::Base, white);
    p.setColor(QPalette::AlternateBase, page());
    p.setColor(QPalette::Text, ink());
    p.setColor(QPalette::PlaceholderText, inkMuted());
    p.setColor(QPalette::Button, white);
    p.setColor(QPalette::ButtonText, ink());
    p.setColor(QPalette::BrightText, white);
    p.setColor(QPalette::Highlight, brand());
    p.setColor(QPalette::HighlightedText, white);
    p.setColor(QPalette::Link, brand());
    p.setColor(QPalette::LinkVisited, brand());
    p.setColor(QPalette::ToolTipBase, navy());
    p.setColor(QPalette::ToolTipText, white);
    p.setColor(QPalette::Light, white);
    p.setColor(QPalette::Midlight, line());
    p.setColor(QPalette::Mid, inkFaint());
    p.setColor(QPalette::Dark, inkMuted());
    p.setColor(QPalette::Shadow, navy());
    // setColor() without a group sets the colour for all groups, so the disabled colours have to
    // come after the general ones or they would be overwritten.
    p.setColor(QPalette::Disabled, QPalette::WindowText, inkFaint());
    p.setColor(QPalette::Disabled, QPalette::Text, inkFaint());
    p.setColor(QPalette::Disabled, QPalette::ButtonText, inkFaint());
    p.setColor(QPalette::Disabled, QPalette::Button, brandTint());
    QGuiApplication::setPalette(p);
    instance()->applyApplicationFont();
}

// Does nothing unless a GUI application exists, as the cast then gives null.
void Theme::applyApplicationFont() const
{
    // Controls without an explicit role follow the application font, so they scale with the rest.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setFont(font(TextRole::BodyMedium));
}

QVariantList Theme::optionColors()
{
    static const QVariantList colors{brand(),
                                     sky(),
                                     QColor::fromRgba(0xFFE29B1E),
                                     QColor::fromRgba(0xFFD9559B),
                                     QColor::fromRgba(0xFF1FA67A),
                                     coral()};
    return colors;
}

QColor Theme::optionColor(int index)
{
    const QVariantList colors = optionColors();
    const int n = int(colors.size());
    // The remainder of a negative number is negative in C++, hence the second step. With six
    // colours, index 7 gives entry 1, and -1 gives -1 + 6 = 5, the last one.
    return colors.at(((index % n) + n) % n).value<QColor>();
}

QString Theme::optionLetter(int index)
{
    // 65 is the code of "A", so index 3 gives "D". Unlike the colours, the letters don't wrap
    // round.
    return QString(QChar(char16_t(65 + index)));
}

QVariantList Theme::shadow()
{
    // One layer as a map for QML, in navy with its alpha replaced by the given opacity.
    auto layer = [](qreal opacity, qreal dx, qreal dy, qreal blur) {
        QColor c = navy();
        c.setAlphaF(float(opacity));
        return QVariantMap{{QStringLiteral("color"), c},
                           {QStringLiteral("x"), dx},
                           {QStringLiteral("y"), dy},
                           {QStringLiteral("blur"), blur}};
    };
    // A wide, soft layer 10 down and a tight one 1 down, drawn together as one shadow.
    return {layer(0.042, 0, 10, 24), layer(0.018, 0, 1, 4)};
}

void Theme::setTextScale(qreal scale)
{
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // scales. An unchanged scale stops here too and sends no signal.
    if (!(scale > 0) || qFuzzyCompare(scale, m_textScale))
        return;
    m_textScale = scale;
    // The fonts come first, because the application font is taken from them, and the signal last,
    // so that whoever reacts to it reads the new sizes.
    rebuildFonts();
    applyApplicationFont();
    emit textScaleChanged();
}

// Same steps and same signal as setTextScale(), but the factor is kept apart, so setting one scale
// leaves the other as it was.
void Theme::setPlatformTextScale(qreal scale)
{
    if (!(scale > 0) || qFuzzyCompare(scale, m_platformTextScale))
        return;
    m_platformTextScale = scale;
    rebuildFonts();
    applyApplicationFont();
    emit textScaleChanged();
}

QFont Theme::font(TextRole role) const
{
    return m_fonts.at(std::size_t(role));
}

// The size before scaling, unlike font(): DisplayLarge gives 64 at every text scale.
qreal Theme::baseSize(TextRole role)
{
    return roleOf(role).size;
}

qreal Theme::lineHeight(TextRole role)
{
    const qreal factor = roleOf(role).lineHeight;
    // A 0 in the table means the font's own height and is given out as 1.0, so callers get a
    // usable multiplier for each role.
    return factor > 0 ? factor : 1.0;
}

} // namespace qv
