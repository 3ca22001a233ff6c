/*
 * Draws the simulated network's current ads as UI objects under one persistent canvas root.
 * Refresh compares the network's state with the objects already built, takes away those that no
 * longer match, builds the missing ones and then moves the countdown texts and the progress bar
 * on. State is read from the network, while taps go back to it through the button listeners. The
 * build methods rely on Refresh having checked that the root is alive and that there is an ad to
 * draw.
 */
#include "engine/sdk/SimulatedAdScreens.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/platform/Resources.h"
#include "engine/platform/Sprite.h"
#include "engine/sdk/SimulatedAdNetwork.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

#include <algorithm>
#include <cmath>

namespace Engine {

ENGINE_REGISTER(AdNetworkPump) {
    t.Order(-100);
}

void AdNetworkPump::OnFrame() {
    // The pointer is still null while the component is being added; the creator sets it just
    // afterwards.
    if (network)
        network->Poll();
}

namespace {

using Format = AdMediationSdk::Format;

/// A UI object under `parent`: anchored from `anchorMin` to `anchorMax`, `size` beyond the anchors' box, its
/// `pivot` placed `pos` from the anchors.
SceneObject* Node(SceneObject* parent, const char* name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 pos = {},
                  Vec2 pivot = {0.5f, 0.5f}) {
    SceneObject* o = parent->GetScene().CreateObject(name, parent);
    UiRect* rect = o->AddComponent<UiRect>();
    rect->SetAnchorMin(anchorMin);
    rect->SetAnchorMax(anchorMax);
    rect->SetPivot(pivot);
    rect->SetSizeToAnchors(size);
    rect->SetAnchoredPosition(pos);
    return o;
}

// Anchors at the parent's corners with no extra size make the child follow the parent's rectangle
// exactly.
SceneObject* Stretch(SceneObject* parent, const char* name) {
    return Node(parent, name, {0, 0}, {1, 1}, {0, 0});
}

// Hits are off by default, so that decoration lying over a button leaves the tap to that button.
Image* Picture(SceneObject* o, std::shared_ptr<Sprite> sprite, Color color, bool hits = false) {
    Image* image = o->AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->raycastTarget = hits;
    return image;
}

Text* Label(SceneObject* o, const std::string& value, float size, Color color,
            UiAlignment alignment = UiAlignment::MiddleCenter) {
    Text* text = o->AddComponent<Text>();
    text->text = value;
    text->fontSize = size;
    text->color = color;
    text->alignment = alignment;
    text->raycastTarget = false;
    return text;
}

Color WithAlpha(Color c, float a) {
    c.a = a;
    return c;
}

/// Whole seconds left, as a countdown shows them.
int SecondsLeft(double seconds) {
    // The small subtraction absorbs rounding noise: 3.0000000001 shows 3, not 4, while 2.4 still
    // rounds up to 3. Overdue times, which are negative, show 0.
    return std::max(0, static_cast<int>(std::ceil(seconds - 1e-6)));
}

} // namespace

SimulatedAdScreens::SimulatedAdScreens(SimulatedAdNetwork& network, Scene& scene) : _network(network) {
    SceneObject* root = scene.CreateObject(ROOT);
    root->SetPersistent(true);
    root->AddComponent<Canvas>()->sortOrder = SORT_ORDER;
    UiRect* rect = root->AddComponent<UiRect>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeToAnchors({0, 0});
    // The pump sits on the root, so the two live and die together.
    root->AddComponent<AdNetworkPump>()->network = &network;
    _root.Reset(root);
}

SimulatedAdScreens::~SimulatedAdScreens() {
    // The handle is empty when the scene has already destroyed the root. Otherwise the objects
    // must go at once rather than at the end of the frame, because the pump and the button
    // listeners hold the network's raw address and the network owns this object.
    if (SceneObject* root = _root.Get())
        root->GetScene().DestroyImmediate(root);
}

Scene* SimulatedAdScreens::GetScene() const {
    const SceneObject* root = _root.Get();
    return root ? &root->GetScene() : nullptr;
}

std::shared_ptr<Sprite> SimulatedAdScreens::LoadSprite(const std::string& path) {
    if (path.empty())
        return nullptr;
    if (auto it = _sprites.find(path); it != _sprites.end())
        return it->second;
    Resources* resources = Services::Get<Resources>();
    std::shared_ptr<Sprite> sprite = resources ? resources->Load<Sprite>(path) : nullptr;
    // A null result is stored as well, so each path is looked up just once in this object's life.
    _sprites[path] = sprite;
    return sprite;
}

void SimulatedAdScreens::TakeAway(Handle<SceneObject>& object) {
    if (SceneObject* o = object.Get()) {
        // Its button may be the one whose click is running: it goes at the end of the frame, and at once it is
        // neither drawn nor found by its name.
        o->SetActive(false);
        o->SetName(o->Name() + " (closed)");
        o->GetScene().Destroy(o);
    }
    // Emptying the caller's handle lets Refresh build a replacement in the same pass, while the
    // old object still waits for its destruction.
    object.Reset();
}

void SimulatedAdScreens::Refresh() {
    if (!_root)
        return;
    const auto& shown = _network._shown;
    // The start time identifies a showing. If one ad ended and another began between two calls,
    // the times differ and the old screen is replaced, even when both show the same house ad.
    if (_full.object && (!shown || shown->start != _full.start))
        TakeAway(_full.object);
    if (shown && !_full.object) {
        _full.object.Reset(BuildFullScreen());
        _full.start = shown->start;
    }
    if (shown) {
        // Times in the shown record count from its start. With closable at 5 and 3.2 seconds
        // elapsed, the label reads 2 (1.8 rounded up); from 5 on, the close button takes the
        // timer's place.
        const double elapsed = _network.Now() - shown->start;
        const bool closable = elapsed >= shown->closable;
        if (SceneObject* timer = _full.timer.Get())
            timer->SetActive(!closable);
        if (SceneObject* close = _full.close.Get())
            close->SetActive(closable);
        if (Text* label = _full.timerLabel.Get())
            label->text = std::to_string(SecondsLeft(shown->closable - elapsed));
        // The handle is empty for an interstitial. The text switches on the network's flag, not on
        // the clock, so the label cannot announce a reward before the network grants it.
        if (Text* label = _full.rewardLabel.Get())
            label->text = shown->rewarded ? "Reward earned!"
                                          : "Reward in " + std::to_string(SecondsLeft(shown->length - elapsed)) + " s";
        // At 12 of 30 seconds the bar is 0.4 full. A length of zero counts as complete, which
        // avoids dividing by it.
        if (Image* bar = _full.progress.Get())
            bar->SetFillAmount(shown->length > 0 ? static_cast<float>(elapsed / shown->length) : 1.0f);
    }

    const bool banner = _network.BannerShown();
    // The network's banner record is read only once BannerShown has said there is one. A change of
    // house ad means a rebuild, since the texts and colours are set only while building.
    if (_banner && (!banner || _network._banner->house != _bannerHouse))
        TakeAway(_banner);
    if (banner && !_banner) {
        _bannerHouse = _network._banner->house;
        _banner.Reset(BuildBanner());
    }
    // A full-screen ad covers the banner, whichever was built last.
    if (SceneObject* full = _full.object.Get(); full && full->SiblingIndex() != _root->ChildCount() - 1)
        full->SetSiblingIndex(_root->ChildCount() - 1);
}

// Needs a shown ad and a live root. It fills the handles to the moving parts in _full itself but
// leaves storing the returned screen to Refresh. Parts are created from back to front, as later
// siblings lie on top.
SceneObject* SimulatedAdScreens::BuildFullScreen() {
    const auto& shown = *_network._shown;
    const SimulatedAdNetwork::HouseAd& house = _network.House(shown.house);
    const SimulatedAdNetwork::Sprites& sprites = _network.sprites;
    const bool rewarded = shown.format == Format::Rewarded;

    SceneObject* screen = Stretch(_root.Get(), rewarded ? "Rewarded" : "Interstitial");
    // Opaque and hit: nothing of the game shows through or takes a tap while the ad is up.
    Picture(screen, nullptr, house.background, true);

    SceneObject* ad = Stretch(screen, "Ad");
    // The invisible picture gives the button its area to hit. The parts inside take no hits, so a
    // tap anywhere on the ad, not just on "PLAY FREE", is a click.
    Picture(ad, nullptr, Color::Clear(), true);
    ad->AddComponent<Button>()->AddClickListener([network = &_network] { network->Click(); });
    // Equal anchors place a part at a fraction of the screen: 0.62 of the 2688 units of height is
    // about 1667 units up, the common centre of glow and icon.
    Picture(Node(ad, "Glow", {0.5f, 0.62f}, {0.5f, 0.62f}, {1150, 1150}), LoadSprite(sprites.glow),
            WithAlpha(house.accent, 0.35f));
    Picture(Node(ad, "Icon", {0.5f, 0.62f}, {0.5f, 0.62f}, {620, 620}), LoadSprite(house.icon),
            house.icon.empty() ? house.accent : Color::White());
    Label(Node(ad, "Name", {0.5f, 0.37f}, {0.5f, 0.37f}, {1150, 180}), house.name, 124, house.text);
    Label(Node(ad, "Tagline", {0.5f, 0.305f}, {0.5f, 0.305f}, {1000, 150}), house.tagline, 56,
          WithAlpha(house.text, 0.85f));
    SceneObject* install = Node(ad, "Install", {0.5f, 0.18f}, {0.5f, 0.18f}, {660, 180});
    Picture(install, LoadSprite(sprites.pill), house.accent);
    Label(Stretch(install, "Label"), "PLAY FREE", 80, house.background);
    // Anchor and pivot are the same corner, so the position is simply the margin: 44 in from the
    // left and 52 down from the top.
    SceneObject* sponsor = Node(ad, "Sponsor", {0, 1}, {0, 1}, {150, 76}, {44, -52}, {0, 1});
    Picture(sponsor, LoadSprite(sprites.pill), {0, 0, 0, 0.4f});
    Label(Stretch(sponsor, "Label"), "Ad", 46, Color::White());

    if (rewarded) {
        SceneObject* reward = Node(screen, "RewardLabel", {0.5f, 1}, {0.5f, 1}, {560, 96}, {0, -52}, {0.5f, 1});
        Picture(reward, LoadSprite(sprites.pill), {0, 0, 0, 0.4f});
        _full.rewardLabel.Reset(Label(Stretch(reward, "Label"), "", 50, Color::White()));
        SceneObject* track = Node(screen, "Progress", {0, 0}, {1, 0}, {0, 24}, {0, 0}, {0.5f, 0});
        Picture(track, nullptr, {0, 0, 0, 0.35f});
        Image* bar = Picture(Stretch(track, "Bar"), nullptr, house.accent);
        bar->kind = Image::Kind::Filled;
        bar->fillMethod = Image::FillMethod::Horizontal;
        bar->SetFillAmount(0);
        _full.progress.Reset(bar);
    } else {
        // The previous ad's label and bar may live until the end of the frame; without this,
        // Refresh could go on writing to them.
        _full.rewardLabel.Reset();
        _full.progress.Reset();
    }

    // Shares its place and size with the close button, and Refresh keeps just one of them active.
    // It takes no hits, so a tap on it during the countdown reaches the ad behind.
    SceneObject* timer = Node(screen, "Timer", {1, 1}, {1, 1}, {150, 150}, {-44, -44}, {1, 1});
    Picture(timer, LoadSprite(sprites.disc), {0, 0, 0, 0.45f});
    _full.timerLabel.Reset(Label(Stretch(timer, "Label"), "", 70, Color::White()));
    _full.timer.Reset(timer);
    // Last, so that it lies over the ad and takes the tap.
    SceneObject* close = Node(screen, "bClose", {1, 1}, {1, 1}, {150, 150}, {-44, -44}, {1, 1});
    Picture(close, LoadSprite(sprites.close), sprites.close.empty() ? Color{0, 0, 0, 0.6f} : Color::White(), true);
    close->AddComponent<Button>()->AddClickListener([network = &_network] { network->Close(); });
    // Hidden only until the rest of the same Refresh compares the elapsed time with the closable
    // time.
    close->SetActive(false);
    _full.close.Reset(close);
    return screen;
}

SceneObject* SimulatedAdScreens::BuildBanner() {
    const auto& state = *_network._banner;
    const SimulatedAdNetwork::HouseAd& house = _network.House(state.house);
    const SimulatedAdNetwork::Sprites& sprites = _network.sprites;
    const bool bottom = state.position == AdMediationSdk::BannerPosition::BottomCenter;
    // Serves as both anchor and pivot height: at 0 the strip grows up from the bottom edge, at 1
    // down from the top. Any position other than BottomCenter gives the top.
    const float edge = bottom ? 0.0f : 1.0f;

    SceneObject* banner = Node(_root.Get(), "Banner", {0, edge}, {1, edge}, {0, BANNER_HEIGHT}, {0, 0}, {0.5f, edge});
    Picture(banner, nullptr, house.background, true);
    banner->AddComponent<Button>()->AddClickListener([network = &_network] { network->ClickBanner(); });
    Picture(Node(banner, "Icon", {0, 0.5f}, {0, 0.5f}, {130, 130}, {26, 0}, {0, 0.5f}), LoadSprite(house.icon),
            house.icon.empty() ? house.accent : Color::White());
    // The negative width is taken off the strip's. On a strip 1248 wide the text is 728 wide and
    // centred 80 left of the middle, spanning 180 to 908, between the icon's end at 156 and the
    // button's start at 968.
    Label(Node(banner, "Name", {0, 0.5f}, {1, 0.5f}, {-520, 76}, {-80, 28}), house.name, 58, house.text,
          UiAlignment::MiddleLeft);
    Label(Node(banner, "Tagline", {0, 0.5f}, {1, 0.5f}, {-520, 60}, {-80, -34}), house.tagline, 36,
          WithAlpha(house.text, 0.8f), UiAlignment::MiddleLeft);
    SceneObject* install = Node(banner, "Install", {1, 0.5f}, {1, 0.5f}, {250, 104}, {-30, 0}, {1, 0.5f});
    Picture(install, LoadSprite(sprites.pill), house.accent);
    Label(Stretch(install, "Label"), "PLAY", 50, house.background);
    SceneObject* tag = Node(banner, "Sponsor", {0, 1}, {0, 1}, {64, 38}, {0, 0}, {0, 1});
    Picture(tag, nullptr, {0, 0, 0, 0.45f});
    Label(Stretch(tag, "Label"), "Ad", 28, Color::White());
    return banner;
}

} // namespace Engine
