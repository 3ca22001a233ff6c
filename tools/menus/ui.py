"""Builders of the main scene's UI objects, in the scene file's own form, for the screens that tools/make-menus
writes. Sizes and positions are UI units of the 1248 x 2688 reference portrait screen, which the canvas scales to
the real one."""

WHITE = [1, 1, 1, 1]


def num(v):
    """A whole number written as one (the scene files write 0, not 0.0)."""
    return int(v) if float(v).is_integer() else v


def sprite(name):
    """The resource path of a sprite the screens tool draws."""
    return "Sprites/Menus/" + name


def with_id(o, id):
    """An object that fields refer to by `id`."""
    named = {"name": o.pop("name"), "id": id}
    named.update(o)
    return named


def rect(anchor=(0.5, 0.5), size=(0, 0), pos=(0, 0), pivot=(0.5, 0.5), anchor_max=None):
    """A UiRect: anchored at `anchor` (a point, or a box up to `anchor_max`), `size` beyond the anchors' box,
    `pos` from the anchors to the pivot."""
    return {"type": "UiRect", "fields": {
        "anchorMin": [num(v) for v in anchor],
        "anchorMax": [num(v) for v in (anchor_max if anchor_max is not None else anchor)],
        "sizeToAnchors": [num(v) for v in size],
        "anchoredPosition": [num(v) for v in pos],
        "pivot": [num(v) for v in pivot],
    }}


def stretch(margins=(0, 0, 0, 0)):
    """A UiRect filling its parent less `margins` (left, bottom, right, top)."""
    left, bottom, right, top = margins
    return rect((0, 0), (-(left + right), -(bottom + top)), ((left - right) / 2, (bottom - top) / 2),
                anchor_max=(1, 1))


def image(sprite=None, color=None, id=None, **fields):
    """An Image; `fields` may set kind, fillMethod, fillOrigin, raycastTarget."""
    f = {}
    if sprite is not None:
        f["sprite"] = sprite
    if color is not None:
        f["color"] = list(color)
    f.update(fields)
    return component("Image", id, f)


def text(value, size, color=WHITE, alignment="MiddleCenter", id=None, **fields):
    f = {"text": value, "fontSize": size, "color": list(color), "alignment": alignment}
    f.update(fields)
    return component("Text", id, f)


def component(kind, id=None, fields=None, enabled=True):
    c = {"type": kind}
    if id is not None:
        c["id"] = id
    if not enabled:
        c["enabled"] = False
    if fields:
        c["fields"] = fields
    return c


def ref(id):
    return {"ref": id}


def obj(name, components, children=(), active=True):
    o = {"name": name}
    if not active:
        o["active"] = False
    o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(value, size, color=WHITE, translated=True, id=None, margins=(0, 0, 0, 0)):
    """A "Label" child that fills its parent with a centred text; translated through the localisation service
    unless `translated` is false (numbers, names)."""
    comps = [stretch(margins), text(value, size, color, id=id)]
    if translated:
        comps.append(component("I18nElement"))
    return obj("Label", comps)


def screen(name, menu, children, active=False):
    """A screen: a full-canvas object carrying its menu component (a component dict)."""
    return obj(name, [stretch(), menu], children, active)
