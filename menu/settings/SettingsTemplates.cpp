/*
 * Builds the node trees of the settings popups, the rating popup and the more-games page in code.
 * Register hands the builder functions to the world under fixed names, and Fill puts the same
 * names into the asset registry, so both must use the same constants. A builder creates the nodes,
 * adds the view component to the root and stores the controls in the component's fields, where the
 * view's own code finds them. The emblem map is the one piece of state shared here: RegisterArt
 * fills it and BuildMoreGames reads it, so the art has to be loaded before that page is built.
 */
#include "menu/settings/SettingsTemplates.h"

#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "app/state/GameAssets.h"
#include "media/Sprites.h"
#include "menu/settings/MoreGamesView.h"
#include "menu/settings/RatingPopup.h"
#include "menu/settings/SettingsPopup.h"
#include "menu/support/ScreenParts.h"
#include "menu/support/SupportTemplates.h"

namespace Velmo::Frontend::SettingsTemplates {

namespace {

using namespace ScreenParts;
using Engine::HorizontalAlignment;
using Engine::Vec2;

// The other games' emblems by lower-case name, once the art set's folder is known.
std::map<std::string, std::shared_ptr<Engine::Sprite>>& Emblems() {
    // Created at first use and kept for the program's lifetime, which gives RegisterArt and
    // BuildMoreGames the same map.
    static std::map<std::string, std::shared_ptr<Engine::Sprite>> emblems;
    return emblems;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values,
    // which a plain char can hold for bytes above 127.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

// A volume slider 0..1 with its caption key at the start.
Engine::Slider& VolumeRow(Kit::B panel, const std::string& name, const std::string& term, float y) {
    // The row hangs from the panel's top edge, so y is negative and grows downwards. Of its 900
    // units the caption takes 220 at one end and the track 640 at the other, which leaves 40
    // between them.
    Kit::B row = Kit::At(panel, name).Anchor({0.5f, 1}).Pos({0, y}).Size({900, 80});
    Kit::B caption = Kit::At(row, "Caption").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size({220, 60});
    KeyLabel(caption, "Settings", term, {.size = 34, .color = kText, .align = HorizontalAlignment::Left, .bold = true, .wrap = false});
    MirrorText(caption);
    Kit::B track = Kit::At(row, "Slider").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Size({640, 48});
    Mirror(track);
    // Anchored across the full width with a size of 0 in x, the bar is as wide as its parent, here
    // 640.
    Kit::Image(track.Child("Track").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 16}),
               {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(640, 16, 8, kBorder))});
    Kit::B fillArea = track.Child("FillArea").Anchors({0, 0.5f}, {1, 0.5f}).Size({0, 16});
    // The fill starts with no width at the left end; the slider gets it as fillRect below. Sliced
    // drawing lets the 64-wide picture stretch while its rounded ends keep their shape.
    Kit::B fill = fillArea.Child("Fill").Anchors({0, 0}, {0, 1}).Size({0, 0});
    Kit::Image(fill, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(64, 16, 8, kGold), {}, 8),
                      .raycastTarget = false, .type = Engine::ImageType::Sliced});
    Kit::B handleArea = track.Child("HandleArea").Anchors({0, 0}, {1, 1}).Size({0, 0});
    // The handle takes its height from the track, 48 units, and its own width is 48 as well, so
    // the circle stays round. If the track's height changes, this width must follow.
    Kit::B handle = handleArea.Child("Handle").Anchors({0, 0}, {0, 1}).Size({48, 0});
    Kit::Image(handle, {.sprite = Media::MakeSprite(Media::Shapes::Circle(48, kText)), .raycastTarget = false});
    auto& slider = track.Add<Engine::Slider>();
    slider.minValue = 0;
    slider.maxValue = 1;
    slider.fillRect = fill.node().Handle();
    slider.handleRect = handle.node().Handle();
    auto& mirrored = track.Add<LocalizedSlider>();
    mirrored._slider = Engine::Ref<Engine::Slider>(&slider);
    mirrored.dontLocalizeLayout = true;  // the row's mirror moves it
    return slider;
}

// Lays out what both settings popups share and returns the panel for further content. The close
// button comes back through the reference, as the caller has to store it in its popup.
Kit::B PopupPanel(Kit::B root, Vec2 size, const std::string& titleTerm, Engine::Button*& close) {
    Kit::B panel = Kit::At(root, "Panel").Anchor({0.5f, 0.5f}).Size(size);
    Plate(panel, size, kPanel, 24);
    // With anchors at both edges the width is relative: -200 makes the title 920 wide in a panel
    // of 1120 and 840 in one of 1040. That keeps it away from the corner with the close button.
    KeyLabel(panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -32}).Size({-200, 80}), "Settings",
             titleTerm, {.size = 52, .color = kGold, .bold = true, .wrap = false});
    Kit::B corner = Kit::At(panel, "CloseArea").Anchor({1, 1}).Pos({-60, -60}).Size({80, 80});
    Mirror(corner);
    close = &IconButton(corner, "Close", 80, "\xC3\x97", kBorder, kText);
    return panel;
}

// The popup's panel with its title, close button and the two volume sliders.
Kit::B AudioPanel(Kit::B root, AudioSettingsPopup& popup, Vec2 size, const std::string& titleTerm, float firstRowY) {
    Engine::Button* close = nullptr;
    Kit::B panel = PopupPanel(root, size, titleTerm, close);
    popup.closeButton = Engine::Ref<Engine::Button>(close);
    popup.sfxVolumeSlider = Engine::Ref<Engine::Slider>(&VolumeRow(panel, "Sfx", "Sound", firstRowY));
    // The second row sits 100 below the first: a first row at -150 puts this one at -250, and the
    // next free place for the settings popup's language row is further down at -360.
    popup.voicesVolumeSlider = Engine::Ref<Engine::Slider>(&VolumeRow(panel, "Voices", "Voice", firstRowY - 100));
    return panel;
}

Engine::Node& BuildAudioSettings(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kAudioSettingsPopup, parent).Stretch();
    // The plain audio popup is the shared panel and nothing more, so the component is added right
    // in the call.
    AudioPanel(root, root.Add<AudioSettingsPopup>(), {1040, 420}, "Sound", -170);
    return root;
}

Engine::Button& AccountButton(Kit::B group, const std::string& name, const std::string& term, bool danger = false) {
    TextButton& b = Pill(group, name, {420, 84}, false, 30);
    // The preferred size repeats the pill's size for the layout group that holds it; it matches
    // the grid's cells in BuildSettings.
    Kit::Prefer(b.node(), {420, 84});
    if (danger && b.TextComponent()) b.TextComponent()->color = MenuStyle::kDanger;
    BindKey(*b.TextComponent(), "Settings", term);
    return b;
}

Engine::Node& BuildSettings(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kSettingsPopup, parent).Stretch();
    auto& popup = root.Add<SettingsPopup>();
    // SettingsPopup derives from AudioSettingsPopup, so the same helper fills its inherited
    // sliders and close button.
    Kit::B panel = AudioPanel(root, popup, {1120, 900}, "SettingsTitle", -150);

    Kit::B language = Kit::At(panel, "Language").Anchor({0.5f, 1}).Pos({0, -360}).Size({900, 80});
    Kit::B caption = Kit::At(language, "Caption").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size({300, 60});
    KeyLabel(caption, "Settings", "Language", {.size = 34, .color = kText, .align = HorizontalAlignment::Left, .bold = true, .wrap = false});
    MirrorText(caption);
    // English, the switch, Arabic: always in this order, each name in its own script.
    Kit::B choice = Kit::At(language, "Choice").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Size({520, 80});
    // The mirror is on the block as a whole. Its children have none of their own, which is what
    // keeps English on the left and Arabic on the right when the block changes sides.
    Mirror(choice);
    popup.languageEnLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(
        choice.Child("English").Anchor({0, 0.5f}).Pivot({0, 0.5f}).Size({170, 60}), "English", {.size = 32, .bold = true, .wrap = false}));
    Kit::B track = Kit::At(choice, "Switch").Anchor({0.5f, 0.5f}).Size({140, 64});
    Kit::Image(track, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(140, 64, 32, kBorder))});
    auto& switchButton = track.Add<Engine::Button>();
    // At x -38 the 52-wide knob reaches to -64, 6 short of the track's edge at -70. Above and
    // below it the gap is 6 too, as 64 - 52 = 12. A new knob or track size needs a new offset.
    Kit::B knob = track.Child("Knob").Pos({-38, 0}).Size({52, 52});
    Kit::Image(knob, {.sprite = Media::MakeSprite(Media::Shapes::Circle(52, kGold)), .raycastTarget = false});
    // Button and ToggleButton sit on the same node: the toggle is given the button and the knob it
    // works with, and the popup listens to the toggle.
    auto& toggle = track.Add<ToggleButton>();
    toggle.button = Engine::Ref<Engine::Button>(&switchButton);
    toggle.toggleKnob = knob.node().Handle();
    popup.languageSwitch = Engine::Ref<ToggleButton>(&toggle);
    popup.languageArLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(
        choice.Child("Arabic").Anchor({1, 0.5f}).Pivot({1, 0.5f}).Size({170, 60}), "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9",
        {.size = 32, .bold = true, .wrap = false}));
    // Replaces the defaults from the header. This has to happen before SetLanguageColors first
    // reads the two colours in the popup's OnCreate.
    popup.selectedLanguageTextColor = kGold;
    popup.unselectedLanguageTextColor = kMuted;

    // Account buttons: two per row, in a group per account type.
    auto group = [&](const std::string& name) {
        // Both groups get the same place, which works because the popup shows at most one of them.
        // Two cells and their gap need 2 * 420 + 24 = 864 of the 900 units across, and two rows
        // need 2 * 84 + 20 = 188 of the 190 down.
        Kit::B g = Kit::At(panel, name).Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -450}).Size({900, 190});
        auto& grid = Kit::Grid(g, {420, 84}, {24, 20}, 2);
        grid.childAlignment = Engine::TextAnchor::UpperCenter;
        MirrorGrid(g, grid);
        return g;
    };
    Kit::B users = group("UserAccountButtons");
    popup.changeUsernameButton = Engine::Ref<Engine::Button>(&AccountButton(users, "ChangeUsername", "ChangeUsername"));
    popup.changePasswordButton = Engine::Ref<Engine::Button>(&AccountButton(users, "ChangePassword", "ChangePassword"));
    // The third button starts the grid's second row. It is marked as dangerous, which changes only
    // its text colour.
    popup.deleteAccountButton = Engine::Ref<Engine::Button>(&AccountButton(users, "DeleteAccount", "DeleteAccount", true));
    popup.userAccountButtons = users.node().Handle();
    Kit::B guests = group("GuestAccountButtons");
    popup.upgradeGuestAccountButton = Engine::Ref<Engine::Button>(&AccountButton(guests, "UpgradeGuest", "UpgradeGuest"));
    popup.guestAccountButtons = guests.node().Handle();

    // Measured from the panel's lower edge, this row covers 110 to 200. The account groups end 640
    // below the top of the 900-high panel, so 260 above the lower edge, and 60 units stay free
    // between them.
    Kit::B bottom = Kit::At(panel, "Bottom").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 110}).Size({900, 90});
    TextButton& rate = Pill(bottom, "RateApp", {420, 84}, true, 30);
    // The two pills are moved to opposite ends of the row: 900 - 2 * 420 leaves 60 between them.
    // Each one is mirrored by itself, so they can trade sides.
    rate.node().rect().SetAnchors({0, 0.5f}, {0, 0.5f});
    rate.node().rect().SetPivot({0, 0.5f});
    Mirror(rate.node());
    BindKey(*rate.TextComponent(), "Settings", "RateApp");
    popup.rateAppButton = Engine::Ref<Engine::Button>(&rate);
    TextButton& signOut = Pill(bottom, "SignOut", {420, 84}, false, 30);
    signOut.node().rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    signOut.node().rect().SetPivot({1, 0.5f});
    Mirror(signOut.node());
    BindKey(*signOut.TextComponent(), "Settings", "SignOut");
    popup.signOutButton = Engine::Ref<Engine::Button>(&signOut);

    // The text stays empty here, since SettingsPopup::OnCreate sets the version.
    popup.versionLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(
        Kit::At(panel, "Version").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 36}).Size({900, 44}), "", {.size = 26, .color = kMuted, .wrap = false}));
    return root;
}

Engine::Node& BuildRatingPopup(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kRatingPopup, parent).Stretch();
    auto& popup = root.Add<RatingPopup>();
    Kit::B panel = Kit::At(root, "Panel").Anchor({0.5f, 0.5f}).Size({1000, 620});
    Plate(panel, {1000, 620}, kPanel, 24);
    // Header and message start empty because their texts contain the app's name, which
    // RatingPopup::OnCreate puts in.
    popup.headerLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(
        panel.Child("Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -40}).Size({-80, 80}), "", {.size = 52, .color = kGold, .bold = true}));
    popup.messageLabel = Engine::Ref<Engine::TextLabel>(&Kit::Label(
        panel.Child("Message").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -130}).Size({-120, 90}), "", {.size = 34, .color = kText}));
    Kit::B stars = Kit::At(panel, "Stars").Anchor({0.5f, 0.5f}).Pos({0, -10}).Size({700, 120});
    // Five stars of 120 with four gaps of 20 take 680 of the row's 700 units.
    Kit::Row(stars, {.spacing = 20, .alignment = Engine::TextAnchor::MiddleCenter});
    auto& selector = stars.Add<StarRatingSelector>();
    for (int i = 0; i < 5; ++i) {
        Kit::B star = stars.Child("Star" + std::to_string(i + 1)).Size({120, 120});
        // The outline lies underneath all the time; the filled star is a separate node over it
        // that starts inactive, so no star looks chosen at first.
        Kit::Label(star.Child("Empty").Stretch(), "\xE2\x98\x86", {.size = 96, .color = kBorder, .raycastTarget = true});  // ☆
        Kit::B full = star.Child("Filled").Stretch().Active(false);
        // The selector's entry takes an Image, while the visible star is a text glyph. A clear
        // image therefore stands in for it and carries the glyph as its child.
        auto& filled = Kit::Image(full, {.color = Engine::Color::Clear(), .raycastTarget = false});
        Kit::Label(full.Child("Glyph").Stretch(), "\xE2\x98\x85", {.size = 96, .color = kGold});  // ★
        // An invisible image over the whole 120 x 120 cell gives the button a target graphic, so
        // that it doesn't depend on the glyph's outline.
        Kit::Image(star, {.color = Engine::Color::Clear()});
        auto& b = star.Add<Engine::Button>();
        Engine::Image* hit = star.node().GetComponent<Engine::Image>();
        b.targetGraphic = Engine::Ref<Engine::Graphic>(hit);
        // Entries go in from left to right, Star1 first, so their position in the list matches the
        // number of stars.
        selector.stars.push_back({Engine::Ref<Engine::Button>(&b), Engine::Ref<Engine::Image>(&filled)});
    }
    (void)selector;
    Kit::B buttons = Kit::At(panel, "Buttons").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 48}).Size({900, 96});
    TextButton& later = Pill(buttons, "Later", {380, 96}, false, 34);
    // "Later" goes to one end and OK to the other, with 900 - 2 * 380 = 140 between them.
    later.node().rect().SetAnchors({0, 0.5f}, {0, 0.5f});
    later.node().rect().SetPivot({0, 0.5f});
    Mirror(later.node());
    TextButton& ok = Pill(buttons, "Ok", {380, 96}, true, 34);
    ok.node().rect().SetAnchors({1, 0.5f}, {1, 0.5f});
    ok.node().rect().SetPivot({1, 0.5f});
    Mirror(ok.node());
    popup.laterButton = Engine::Ref<TextButton>(&later);
    popup.okButton = Engine::Ref<TextButton>(&ok);
    // The popup's OnCreate skips unset fields without an error, so a control that isn't stored
    // here would simply do nothing.
    popup.starRatingSelector = Engine::Ref<StarRatingSelector>(&selector);
    return root;
}

Engine::Node& BuildMoreGames(Engine::World& w, Engine::Node* parent) {
    Kit::B root = Kit::At(w, kMoreGamesView, parent).Stretch();
    Background(root);
    auto& view = root.Add<MoreGamesView>();
    view.ticketsView = Template<SupportTicketsView>(SupportTemplates::kTicketsView);
    KeyLabel(Kit::At(root, "Title").Anchors({0, 1}, {1, 1}).Pivot({0.5f, 1}).Pos({0, -48}).Size({-400, 88}), "MoreGames",
             "MoreGames", {.size = 56, .color = kText, .bold = true, .wrap = false});

    // Below the title, one centred column: the tiles, "Follow us" with its links, then support. It
    // fits the menu's tab area (820 canvas units high) as well as the whole screen.
    Kit::B body = Kit::At(root, "Body").Stretch(0, 160, 0, 0);
    Kit::B column = Kit::At(body, "Column").Anchor({0.5f, 0.5f}).Size({1500, 622});
    Kit::B games = Kit::At(column, "Games").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Size({1500, 300});
    // Five tiles of 260 and four gaps of 32 come to 1428 of the 1500 units, so a sixth tile would
    // not fit at this size.
    Kit::Row(games, {.spacing = 32, .alignment = Engine::TextAnchor::MiddleCenter});
    // The name has three uses: node name, visible caption and, in lower case, the key of the
    // emblem. It must therefore match the list in RegisterArt, as "Wemba" matches "wemba".
    const struct {
        API::Contracts::App app;
        const char* name;
        Engine::Color color;
        void (MoreGamesView::*open)();
    } entries[] = {{API::Contracts::App::Wemba, "Wemba", {0.30f, 0.55f, 0.96f, 1}, &MoreGamesView::OnNavigateToWemba},
                   {API::Contracts::App::Dova, "Dova", {0.94f, 0.44f, 0.31f, 1}, &MoreGamesView::OnNavigateToDova},
                   {API::Contracts::App::Yorlum, "Yorlum", {0.20f, 0.71f, 0.48f, 1}, &MoreGamesView::OnNavigateToYorlum},
                   {API::Contracts::App::Zorva, "Zorva", {0.91f, 0.71f, 0.29f, 1}, &MoreGamesView::OnNavigateToZorva},
                   {API::Contracts::App::Plessa, "Plessa", {0.30f, 0.79f, 0.94f, 1}, &MoreGamesView::OnNavigateToPlessa}};
    Engine::Ref<MoreGamesView> self(&view);
    for (const auto& e : entries) {
        Kit::B entry = games.Child(e.name).Size({260, 300});
        Kit::Prefer(entry, {260, 300});
        Plate(entry, {260, 300}, kCell, 16);
        Kit::B icon = entry.Child("Icon").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -24}).Size({180, 180});
        // Looked up while the page is being built; emblems loaded later don't change a page that
        // already exists.
        const auto emblem = Emblems().find(Lower(e.name));
        if (emblem != Emblems().end() && emblem->second) {
            Kit::Image(icon, {.sprite = emblem->second, .raycastTarget = false});
        } else {
            Kit::Image(icon, {.sprite = Media::MakeSprite(Media::Shapes::RoundedRect(180, 180, 40, e.color)), .raycastTarget = false});
            // Takes the first byte as the letter, which is enough because these names are plain
            // ASCII.
            Kit::Label(icon.Child("Letter").Stretch(), std::string(1, e.name[0]), {.size = 110, .color = kOnGold, .bold = true});
        }
        Kit::Label(entry.Child("Name").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Pos({0, 24}).Size({240, 60}), e.name,
                   {.size = 36, .color = kText, .bold = true, .wrap = false});
        auto& button = entry.Add<Engine::Button>();
        // The member pointer is copied into the listener, since the table is a local that ends
        // with this function.
        button.AddListener([self, open = e.open] {
            if (self) ((*self).*open)();
        });
        view.appEntries.push_back({e.app, entry.node().Handle()});
    }

    // Heights in the column, from its top: tiles to 300, the caption 336 to 382, the links 390 to
    // 486, support 522 to 622. Moving one part means shifting those below it and changing the
    // column's 622.
    Kit::B socials = Kit::At(column, "Socials").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -390}).Size({900, 96});
    Kit::Row(socials, {.spacing = 40, .alignment = Engine::TextAnchor::MiddleCenter});
    const struct {
        const char* name;
        const char* glyph;
        void (MoreGamesView::*open)();
    } links[] = {{"X", "X", &MoreGamesView::OnNavigateToTwitter},
                 {"Instagram", "IG", &MoreGamesView::OnNavigateToInstagram},
                 {"YouTube", "\xE2\x96\xB6", &MoreGamesView::OnNavigateToYoutube}};
    for (const auto& l : links) {
        Engine::Button& b = IconButton(socials, l.name, 96, l.glyph, kBorder, kText);
        Kit::Prefer(b.node(), {96, 96});
        b.AddListener([self, open = l.open] {
            if (self) ((*self).*open)();
        });
    }
    // Created after the links but placed above them: the column has no layout group, so the
    // position decides and not the order.
    KeyLabel(Kit::At(column, "SocialsTitle").Anchor({0.5f, 1}).Pivot({0.5f, 1}).Pos({0, -336}).Size({900, 46}), "MoreGames", "Socials",
             {.size = 30, .color = kMuted, .wrap = false});

    Kit::B support = Kit::At(column, "SupportArea").Anchor({0.5f, 0}).Pivot({0.5f, 0}).Size({520, 100});
    TextButton& tickets = Pill(support, "Support", {520, 100}, true, 36);
    BindKey(*tickets.TextComponent(), "Support", "ContactSupport");
    // Unlike the tiles and links, this button gets no listener here; it is only handed to the
    // view.
    view.supportButton = Engine::Ref<Engine::Button>(&tickets);
    return root;
}

}  // namespace

void Register(Engine::World& world) {
    // The world gets the builder functions themselves, so nothing is built at this point.
    world.RegisterTemplate(kSettingsPopup, BuildSettings);
    world.RegisterTemplate(kAudioSettingsPopup, BuildAudioSettings);
    world.RegisterTemplate(kRatingPopup, BuildRatingPopup);
    world.RegisterTemplate(kMoreGamesView, BuildMoreGames);
}

void RegisterArt(Media::SpriteLibrary& sprites, const std::filesystem::path& staticFolder) {
    // Emptied first, so a repeated call with another folder keeps no emblems from the earlier one.
    Emblems().clear();
    // These lower-case names serve as map key and as the end of the sprite's name: "wemba" loads
    // "more-games-wemba". A failed load adds no entry, which is what the lookup in BuildMoreGames
    // relies on.
    for (const char* game : {"wemba", "dova", "yorlum", "zorva", "plessa"})
        if (auto emblem = sprites.Load(staticFolder, std::string("more-games-") + game)) Emblems()[game] = emblem;
}

void Fill(TemplateAssetsConfig& templates) {
    auto& menu = templates.MainMenu;
    // The references are made from names alone, so Fill needs no world.
    menu.SettingsPopup = TemplateRef(kSettingsPopup);
    menu.AudioSettingsPopup = TemplateRef(kAudioSettingsPopup);
    menu.RatingPopup = TemplateRef(kRatingPopup);
    menu.MoreGamesView = TemplateRef(kMoreGamesView);
}

}  // namespace Velmo::Frontend::SettingsTemplates
