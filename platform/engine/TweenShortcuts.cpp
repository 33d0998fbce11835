/*
 * Builds tweens for properties of rect transforms, graphics, canvas groups, images, sliders and
 * scroll rects. Each public function pairs a getter with a setter and hands them, through the
 * templates in the unnamed namespace or directly for quaternions, to the TweenManager of the
 * node's world. The accessors hold a node handle or a Ref and test it on every call, giving a
 * default value or doing nothing when it is empty. The returned tween is bound to the node's
 * lifetime and keyed by the address of the component passed in, so Kill(&rt) on the manager
 * matches the tweens made here for that transform.
 */
#include "engine/TweenShortcuts.h"

#include <utility>

#include "engine/World.h"

namespace Engine::Tweens {

namespace {
// The manager is looked up when the tween is made, so the world the node is in at that moment runs
// it.
TweenManager& Manager(Node& n) { return n.world().tweens(); }

// Getter and setter through the node's handle, so a tween never touches a destroyed node.
template <class T, class Get, class Set>
Tween On(Node& n, const void* key, T to, double duration, Get get, Set set) {
    const NodeHandle h = n.Handle();
    // T is deduced from `to`, and spelling out std::function<T()> picks the matching To overload:
    // a Vec2 target takes the Vec2 one. The get and set lambdas must therefore work with exactly
    // that kind of value.
    Tween t = Manager(n).To(std::function<T()>([h, get] { Node* p = h.Get(); return p ? get(*p) : T{}; }),
                            std::function<void(T)>([h, set](T v) { if (Node* p = h.Get()) set(*p, v); }), to, duration);
    // Tweens on one transform share this key whatever property they drive, so killing by &rt stops
    // a running move and a running scale together.
    t.SetTarget(n, key);
    return t;
}

template <class C, class T, class Get, class Set>
Tween OnComponent(C& c, T to, double duration, Get get, Set set) {
    // The Ref follows the component, while SetTarget below binds the tween to the node. If the Ref
    // empties while the node lives on, the tween runs to its end without writing anything.
    Ref<C> ref(&c);
    Tween t = Manager(c.node()).To(std::function<T()>([ref, get] { return ref ? get(*ref) : T{}; }),
                                   std::function<void(T)>([ref, set](T v) { if (ref) set(*ref, v); }), to, duration);
    t.SetTarget(c.node(), &c);
    return t;
}

// A shake or punch of a node property seen as a Vec3 (getter and setter through the handle).
template <class Get, class Set>
std::pair<std::function<Vec3()>, std::function<void(Vec3)>> Accessors(Node& n, Get get, Set set) {
    const NodeHandle h = n.Handle();
    return {[h, get] { Node* p = h.Get(); return p ? get(*p) : Vec3{}; }, [h, set](Vec3 v) { if (Node* p = h.Get()) set(*p, v); }};
}
// Widens the 2D position with z = 0; the setter drops z again, so whatever a shake or punch does
// on that axis has no effect.
Vec3 AnchorPos3(Node& p) { const Vec2 a = p.rect().anchoredPosition(); return {a.x, a.y, 0}; }
void SetAnchorPos3(Node& p, Vec3 v) { p.rect().SetAnchoredPosition({v.x, v.y}); }
Vec3 LocalPos(Node& p) { return p.rect().localPosition(); }
void SetLocalPos(Node& p, Vec3 v) { p.rect().SetLocalPosition(v); }
Vec3 LocalScale(Node& p) { return p.rect().localScale(); }
void SetLocalScale(Node& p, Vec3 v) { p.rect().SetLocalScale(v); }
// Shake and Punch work on Vec3 values, so rotation is driven here as three separate Euler angles
// instead of a Quat.
Vec3 LocalEuler(Node& p) { return p.rect().localEulerAngles(); }
void SetLocalEuler(Node& p, Vec3 v) { p.rect().SetLocalEulerAngles(v); }

template <class Get, class Set>
Tween ShakeOf(RectTransform& rt, Get get, Set set, double d, Vec3 strength, int vibrato, float randomness, bool snapping,
              bool fadeOut) {
    auto [g, s] = Accessors(rt.node(), get, set);
    Tween t = Manager(rt.node()).Shake(std::move(g), std::move(s), d, strength, vibrato, randomness, snapping, fadeOut);
    t.SetTarget(rt.node(), &rt);
    return t;
}
template <class Get, class Set>
Tween PunchOf(RectTransform& rt, Get get, Set set, Vec3 punch, double d, int vibrato, float elasticity, bool snapping) {
    auto [g, s] = Accessors(rt.node(), get, set);
    Tween t = Manager(rt.node()).Punch(std::move(g), std::move(s), punch, d, vibrato, elasticity, snapping);
    t.SetTarget(rt.node(), &rt);
    return t;
}
}  // namespace

// The 2D strength gets z = 0: {10, 5} becomes {10, 5, 0}.
Tween ShakeAnchorPos(RectTransform& rt, double d, Vec2 strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    return ShakeOf(rt, AnchorPos3, SetAnchorPos3, d, {strength.x, strength.y, 0}, vibrato, randomness, snapping, fadeOut);
}
Tween ShakeLocalPosition(RectTransform& rt, double d, Vec3 strength, int vibrato, float randomness, bool snapping, bool fadeOut) {
    return ShakeOf(rt, LocalPos, SetLocalPos, d, strength, vibrato, randomness, snapping, fadeOut);
}
// Snapping is fixed to false because rounding to whole units would turn a scale of 1.2 into 1 and
// swallow small shakes.
Tween ShakeScale(RectTransform& rt, double d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOf(rt, LocalScale, SetLocalScale, d, strength, vibrato, randomness, false, fadeOut);
}
Tween ShakeRotation(RectTransform& rt, double d, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
    return ShakeOf(rt, LocalEuler, SetLocalEuler, d, strength, vibrato, randomness, false, fadeOut);
}
Tween PunchAnchorPos(RectTransform& rt, Vec2 punch, double d, int vibrato, float elasticity, bool snapping) {
    return PunchOf(rt, AnchorPos3, SetAnchorPos3, {punch.x, punch.y, 0}, d, vibrato, elasticity, snapping);
}
Tween PunchScale(RectTransform& rt, Vec3 punch, double d, int vibrato, float elasticity) {
    return PunchOf(rt, LocalScale, SetLocalScale, punch, d, vibrato, elasticity, false);
}
Tween PunchRotation(RectTransform& rt, Vec3 punch, double d, int vibrato, float elasticity) {
    return PunchOf(rt, LocalEuler, SetLocalEuler, punch, d, vibrato, elasticity, false);
}

Tween AnchorPos(RectTransform& rt, Vec2 to, double d) {
    Node& n = rt.node();
    return On(n, &rt, to, d, [](Node& p) { return p.rect().anchoredPosition(); }, [](Node& p, Vec2 v) { p.rect().SetAnchoredPosition(v); });
}
// The setter reads the current y on every step instead of keeping the one from the start, so
// AnchorPosX and AnchorPosY can run on the same transform at once. AnchorPos writes both axes and
// would overwrite either of them.
Tween AnchorPosX(RectTransform& rt, float to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().anchoredPosition().x; },
              [](Node& p, float v) { p.rect().SetAnchoredPosition({v, p.rect().anchoredPosition().y}); });
}
Tween AnchorPosY(RectTransform& rt, float to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().anchoredPosition().y; },
              [](Node& p, float v) { p.rect().SetAnchoredPosition({p.rect().anchoredPosition().x, v}); });
}
// Moves only the upper anchor's y; its x is read back on each step and the lower anchor is not
// written.
Tween AnchorMaxY(RectTransform& rt, float to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().anchorMax().y; },
              [](Node& p, float v) { p.rect().SetAnchorMax({p.rect().anchorMax().x, v}); });
}
Tween SizeDelta(RectTransform& rt, Vec2 to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().sizeDelta(); }, [](Node& p, Vec2 v) { p.rect().SetSizeDelta(v); });
}
Tween Move(RectTransform& rt, Vec3 to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().position(); }, [](Node& p, Vec3 v) { p.rect().SetPosition(v); });
}
Tween LocalMove(RectTransform& rt, Vec3 to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().localPosition(); }, [](Node& p, Vec3 v) { p.rect().SetLocalPosition(v); });
}
Tween LocalMoveX(RectTransform& rt, float to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().localPosition().x; }, [](Node& p, float v) {
        // Reads the whole position afresh so that y and z keep any change made by other code since
        // the last step.
        Vec3 l = p.rect().localPosition();
        l.x = v;
        p.rect().SetLocalPosition(l);
    });
}
Tween Scale(RectTransform& rt, Vec3 to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().localScale(); }, [](Node& p, Vec3 v) { p.rect().SetLocalScale(v); });
}
// Uniform scale: 1.5 becomes {1.5, 1.5, 1.5}, replacing any uneven scale by the end.
Tween Scale(RectTransform& rt, float to, double d) { return Scale(rt, Vec3{to, to, to}, d); }
Tween ScaleY(RectTransform& rt, float to, double d) {
    return On(rt.node(), &rt, to, d, [](Node& p) { return p.rect().localScale().y; }, [](Node& p, float v) {
        Vec3 s = p.rect().localScale();
        s.y = v;
        p.rect().SetLocalScale(s);
    });
}

// Bypasses On because the target is Euler angles while the animated value is a Quat, and `mode`
// decides how the two meet. From z = 0 to z = 350, Fast turns 10 degrees backwards and
// FastBeyond360 turns 350 forwards. In the axis-add modes `to` is an offset: starting at z = 30,
// adding 90 ends at 120.
Tween LocalRotate(RectTransform& rt, Vec3 to, double d, RotateMode mode) {
    Node& n = rt.node();
    const NodeHandle h = n.Handle();
    Tween t = Manager(n).ToRotation([h] { Node* p = h.Get(); return p ? p->rect().localRotation() : Quat{}; },
                                    [h](Quat q) { if (Node* p = h.Get()) p->rect().SetLocalRotation(q); }, to, d, mode);
    t.SetTarget(n, &rt);
    return t;
}
// Same as LocalRotate but through rotation() and SetRotation(). Both use &rt as key, so a kill by
// that key stops either kind.
Tween Rotate(RectTransform& rt, Vec3 to, double d, RotateMode mode) {
    Node& n = rt.node();
    const NodeHandle h = n.Handle();
    Tween t = Manager(n).ToRotation([h] { Node* p = h.Get(); return p ? p->rect().rotation() : Quat{}; },
                                    [h](Quat q) { if (Node* p = h.Get()) p->rect().SetRotation(q); }, to, d, mode);
    t.SetTarget(n, &rt);
    return t;
}

// The type is written Engine::Color because this function's own name hides it inside the Tweens
// namespace. The tween writes all channels, alpha included, so it competes with a Fade on the same
// graphic.
Tween Color(Graphic& g, Engine::Color to, double d) {
    return OnComponent(g, to, d, [](Graphic& x) { return x.color; }, [](Graphic& x, Engine::Color v) { x.color = v; });
}
// Only alpha is written; red, green and blue stay as other code leaves them.
Tween Fade(Graphic& g, float to, double d) {
    return OnComponent(g, to, d, [](Graphic& x) { return x.color.a; }, [](Graphic& x, float v) { x.color.a = v; });
}
Tween Fade(CanvasGroup& g, float to, double d) {
    return OnComponent(g, to, d, [](CanvasGroup& x) { return x.alpha; }, [](CanvasGroup& x, float v) { x.alpha = v; });
}
// Reads the field but writes through SetFillAmount, so whatever the setter does besides storing
// the value happens on every step.
Tween FillAmount(Image& img, float to, double d) {
    return OnComponent(img, to, d, [](Image& x) { return x.fillAmount; }, [](Image& x, float v) { x.SetFillAmount(v); });
}
// Each step goes through SetValue, and the start is whatever value the slider holds when the tween
// starts, after any delay, not when this is called.
Tween Value(Slider& s, float to, double d) {
    return OnComponent(s, to, d, [](Slider& x) { return x.value(); }, [](Slider& x, float v) { x.SetValue(v); });
}
Tween NormalizedPos(ScrollRect& s, Vec2 to, double d) {
    return OnComponent(s, to, d, [](ScrollRect& x) { return x.normalizedPosition(); }, [](ScrollRect& x, Vec2 v) { x.SetNormalizedPosition(v); });
}
Tween HorizontalNormalizedPos(ScrollRect& s, float to, double d) {
    return OnComponent(s, to, d, [](ScrollRect& x) { return x.horizontalNormalizedPosition(); },
                       [](ScrollRect& x, float v) { x.SetHorizontalNormalizedPosition(v); });
}
Tween VerticalNormalizedPos(ScrollRect& s, float to, double d) {
    return OnComponent(s, to, d, [](ScrollRect& x) { return x.verticalNormalizedPosition(); },
                       [](ScrollRect& x, float v) { x.SetVerticalNormalizedPosition(v); });
}

}  // namespace Engine::Tweens
