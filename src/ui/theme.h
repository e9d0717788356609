/*
 * Gives QML and C++ one source for the look of the program. The colours are static and fixed while
 * it runs, so C++ reads them without an object and QML reads them as constant properties. Text can
 * change: two scales multiply into textFactor, the object caches a font for each role, and
 * textScaleChanged makes bindings read them again. A role's enum value is also its position in the
 * list of fonts, so the enum, the storage and the named font properties have to change together.
 */
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <array>

class QQmlEngine;
class QJSEngine;

namespace qv {

// The design tokens: colours, option colours and letters, the card shadow and the type scale. One instance
// for the program; every text size is multiplied by textFactor (platform scale times the user's text size),
// and a change is announced once so all text follows at once.
class Theme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QColor brand READ brand CONSTANT)
    Q_PROPERTY(QColor brandTint READ brandTint CONSTANT)
    Q_PROPERTY(QColor sky READ sky CONSTANT)
    Q_PROPERTY(QColor coral READ coral CONSTANT)
    Q_PROPERTY(QColor amber READ amber CONSTANT)
    Q_PROPERTY(QColor amberTint READ amberTint CONSTANT)
    Q_PROPERTY(QColor aqua READ aqua CONSTANT)
    Q_PROPERTY(QColor correctGreen READ correctGreen CONSTANT)
    Q_PROPERTY(QColor deepGreen READ deepGreen CONSTANT)
    Q_PROPERTY(QColor greenTint READ greenTint CONSTANT)
    Q_PROPERTY(QColor dangerRed READ dangerRed CONSTANT)
    Q_PROPERTY(QColor dangerTint READ dangerTint CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    Q_PROPERTY(QColor inkMuted READ inkMuted CONSTANT)
    Q_PROPERTY(QColor inkFaint READ inkFaint CONSTANT)
    Q_PROPERTY(QColor line READ line CONSTANT)
    Q_PROPERTY(QColor page READ page CONSTANT)
    Q_PROPERTY(QColor navy READ navy CONSTANT)
    Q_PROPERTY(QColor stageViolet READ stageViolet CONSTANT)
    Q_PROPERTY(QColor stageDeep READ stageDeep CONSTANT)
    Q_PROPERTY(QColor stagePanel READ stagePanel CONSTANT)
    Q_PROPERTY(QColor stagePanelDark READ stagePanelDark CONSTANT)
    Q_PROPERTY(QColor stageText READ stageText CONSTANT)
    Q_PROPERTY(QColor stageMuted READ stageMuted CONSTANT)
    Q_PROPERTY(QColor gold READ gold CONSTANT)
    Q_PROPERTY(QColor silver READ silver CONSTANT)
    Q_PROPERTY(QColor bronze READ bronze CONSTANT)
    Q_PROPERTY(QColor goldInk READ goldInk CONSTANT)
    Q_PROPERTY(QColor silverInk READ silverInk CONSTANT)
    Q_PROPERTY(QColor bronzeInk READ bronzeInk CONSTANT)

    Q_PROPERTY(QVariantList optionColors READ optionColors CONSTANT)
    Q_PROPERTY(QVariantList shadow READ shadow CONSTANT)
    Q_PROPERTY(QString fontFamily READ fontFamily CONSTANT)
    Q_PROPERTY(QString iconFamily READ iconFamily CONSTANT)

    Q_PROPERTY(qreal textScale READ textScale WRITE setTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(
        qreal platformTextScale READ platformTextScale WRITE setPlatformTextScale NOTIFY textScaleChanged)
    Q_PROPERTY(qreal textFactor READ textFactor NOTIFY textScaleChanged)

    Q_PROPERTY(QFont displayLarge READ displayLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont displayMedium READ displayMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont displaySmall READ displaySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineLarge READ headlineLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineMedium READ headlineMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont headlineSmall READ headlineSmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleLarge READ titleLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleMedium READ titleMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont titleSmall READ titleSmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyLarge READ bodyLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodyMedium READ bodyMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont bodySmall READ bodySmall NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelLarge READ labelLarge NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelMedium READ labelMedium NOTIFY textScaleChanged)
    Q_PROPERTY(QFont labelSmall READ labelSmall NOTIFY textScaleChanged)
    // The roles' fonts, indexed by TextRole, for components that take the role as a value.
    Q_PROPERTY(QVariantList fonts READ fonts NOTIFY textScaleChanged)

public:
    // The values count up from 0 and are positions in fonts: DisplayLarge is 0, TitleLarge 6,
    // BodyLarge 9 and LabelSmall 14. A role inserted in the middle moves those after it, so code
    // holding a plain number would pick another font. A new role also needs a slot in m_fonts, a
    // reader and a Q_PROPERTY.
    enum class TextRole {
        DisplayLarge,
        DisplayMedium,
        DisplaySmall,
        HeadlineLarge,
        HeadlineMedium,
        HeadlineSmall,
        TitleLarge,
        TitleMedium,
        TitleSmall,
        BodyLarge,
        BodyMedium,
        BodySmall,
        LabelLarge,
        LabelMedium,
        LabelSmall
    };
    // Registers the names with the meta-object system, so QML can pass a role to lineHeight() by
    // name. It has to follow the enum's declaration.
    Q_ENUM(TextRole)

    static Theme *instance();
    // Also gives the engine the brand images.
    static Theme *create(QQmlEngine *engine, QJSEngine *);

    // Loads the bundled fonts; "PublicSans" resolves to the loaded face, or to a sans-serif stand-in.
    static void loadFonts();
    // Quick Controls style, palette and default font from the tokens; call before QML loads.
    static void buildTheme();

    // The constants are 0xAARRGGBB: 0xFF6A5ACD is alpha 255, red 106, green 90, blue 205.
    // fromRgba() keeps the alpha byte, which the QColor constructor taking the same number
    // ignores. The property is CONSTANT and has no change signal, so bindings would not notice a
    // value that varied at run time.
    static QColor brand() { return QColor::fromRgba(0xFF6A5ACD); }
    static QColor brandTint() { return QColor::fromRgba(0xFFEEEBFA); }
    static QColor sky() { return QColor::fromRgba(0xFF1B9BC0); }
    static QColor coral() { return QColor::fromRgba(0xFFFF7E6B); }
    static QColor amber() { return QColor::fromRgba(0xFFF4B740); }
    static QColor amberTint() { return QColor::fromRgba(0xFFFDF1D8); }
    static QColor aqua() { return QColor::fromRgba(0xFF80EDE8); }
    static QColor correctGreen() { return QColor::fromRgba(0xFF22B07D); }
    static QColor deepGreen() { return QColor::fromRgba(0xFF17795C); }
    static QColor greenTint() { return QColor::fromRgba(0xFFDDF3EA); }
    static QColor dangerRed() { return QColor::fromRgba(0xFFC4342A); }
    static QColor dangerTint() { return QColor::fromRgba(0xFFFBE4E1); }
    // Ink, inkMuted and inkFaint go from dark to pale (red channel 38, 109, 161), so contrast
    // against the near-white page falls in that order.
    static QColor ink() { return QColor::fromRgba(0xFF26233F); }
    static QColor inkMuted() { return QColor::fromRgba(0xFF6D6A7B); }
    static QColor inkFaint() { return QColor::fromRgba(0xFFA19EB3); }
    static QColor line() { return QColor::fromRgba(0xFFE5E3F0); }
    static QColor page() { return QColor::fromRgba(0xFFF7F6FA); }
    static QColor navy() { return QColor::fromRgba(0xFF0D0D54); }
    static QColor stageViolet() { return QColor::fromRgba(0xFF2B1F86); }
    static QColor stageDeep() { return QColor::fromRgba(0xFF0B0A2E); }
    static QColor stagePanel() { return QColor::fromRgba(0xFF2E2A78); }
    static QColor stagePanelDark() { return QColor::fromRgba(0xFF1B1856); }
    // Meant for a dark ground such as stageDeep: at (242, 240, 255) it is almost the colour of
    // page (247, 246, 250) and would vanish there.
    static QColor stageText() { return QColor::fromRgba(0xFFF2F0FF); }
    static QColor stageMuted() { return QColor::fromRgba(0xFFA9A4D8); }
    static QColor gold() { return QColor::fromRgba(0xFFF5C542); }
    static QColor silver() { return QColor::fromRgba(0xFFC9D1DE); }
    static QColor bronze() { return QColor::fromRgba(0xFFD08B4E); }
    // The ink variants are darker partners of the medal colours: gold is (245, 197, 66), goldInk
    // (168, 122, 0), which stands out better on a pale ground.
    static QColor goldInk() { return QColor::fromRgba(0xFFA87A00); }
    static QColor silverInk() { return QColor::fromRgba(0xFF6B7585); }
    static QColor bronzeInk() { return QColor::fromRgba(0xFF9A5A26); }

    static QVariantList optionColors();
    Q_INVOKABLE static QColor optionColor(int index);
    Q_INVOKABLE static QString optionLetter(int index);
    // A brand image by its file name stem (assets/brand/<name>.png), to show with a sourceSize.
    Q_INVOKABLE static QUrl brandImage(const QString &name);
    static QVariantList shadow();
    static QString fontFamily() { return QStringLiteral("PublicSans"); }
    // Has to equal the family name stored inside the icon font, not its file name: without a match
    // Qt falls back to another font, which lacks these icons.
    static QString iconFamily() { return QStringLiteral("Quorvant Icons"); }

    qreal textScale() const { return m_textScale; }
    void setTextScale(qreal scale);
    qreal platformTextScale() const { return m_platformTextScale; }
    void setPlatformTextScale(qreal scale);
    // Worked out at each read, so it can't lag behind either scale: 1.5 and 1.2 give 1.8, and a
    // base size of 10 becomes 18. Both scales need to be above 0, as QFont refuses sizes of 0 or
    // less.
    qreal textFactor() const { return m_textScale * m_platformTextScale; }

    // Built once per text factor; every read of a role hands out the cached font.
    QFont font(TextRole role) const;
    // Size, before scaling, and line height (a factor; 0 for the font's own) of a role.
    static qreal baseSize(TextRole role);
    // The line height to draw a role with (1 for the font's own).
    Q_INVOKABLE static qreal lineHeight(qv::Theme::TextRole role);
    QVariantList fonts() const { return m_fontList; }

    // font() is neither a property nor invokable, so QML can't reach it; these readers give each
    // role a property to bind to and keep no state of their own.
    QFont displayLarge() const { return font(TextRole::DisplayLarge); }
    QFont displayMedium() const { return font(TextRole::DisplayMedium); }
    QFont displaySmall() const { return font(TextRole::DisplaySmall); }
    QFont headlineLarge() const { return font(TextRole::HeadlineLarge); }
    QFont headlineMedium() const { return font(TextRole::HeadlineMedium); }
    QFont headlineSmall() const { return font(TextRole::HeadlineSmall); }
    QFont titleLarge() const { return font(TextRole::TitleLarge); }
    QFont titleMedium() const { return font(TextRole::TitleMedium); }
    QFont titleSmall() const { return font(TextRole::TitleSmall); }
    QFont bodyLarge() const { return font(TextRole::BodyLarge); }
    QFont bodyMedium() const { return font(TextRole::BodyMedium); }
    QFont bodySmall() const { return font(TextRole::BodySmall); }
    QFont labelLarge() const { return font(TextRole::LabelLarge); }
    QFont labelMedium() const { return font(TextRole::LabelMedium); }
    QFont labelSmall() const { return font(TextRole::LabelSmall); }

signals:
    // Bindings read their values again while this is being emitted, so the fonts have to be
    // rebuilt before it goes out, or text would keep the old size until the next change.
    void textScaleChanged();

private:
    // Private so that the QML engine has to go through create(): given a public default
    // constructor, it would construct its own object, and C++ and QML would hold separate scales.
    explicit Theme(QObject *parent = nullptr);
    void applyApplicationFont() const;
    void rebuildFonts();

    qreal m_textScale = 1.0;
    qreal m_platformTextScale = 1.0;
    // One slot for each of the 15 roles. The size doesn't follow the enum, so a sixteenth role, at
    // position 15, would lie past the end.
    std::array<QFont, 15> m_fonts;
    // The fonts as QVariants, since QML can't read a std::array; they have to stay in TextRole
    // order.
    QVariantList m_fontList;
};

} // namespace qv
