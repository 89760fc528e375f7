"""What the ground is made of, for the tyres' sound (the groundSurface component).

Every flat painted piece of road or lane (a "plane" mesh with a road, asphalt or dirt
texture) becomes an area of that surface the size of the paint; every collider drawn with
one of those textures, and the named top-level groups of a level (its ground, its track),
name the surface of their colliders. Run on each riding level before it is written."""

SURFACE_OF_TEXTURE = {"road": "asphalt", "asphalt": "asphalt", "dirt": "dirt", "grass": "grass"}
COLLIDERS = ("MeshCollider", "TerrainCollider", "BoxCollider")


def _renderer(node):
    return next((c for c in node.get("components", []) if c.get("type") == "MeshRenderer"), None)


def _strip(node):
    # Kept levels are read back from their own output: tags from the last run go first.
    node["components"] = [c for c in node.get("components", []) if c.get("type") != "groundSurface"]
    if not node["components"]:
        del node["components"]
    for child in node.get("children", []):
        _strip(child)


def _tag(node, surface, size=None):
    component = {"type": "groundSurface", "surface": surface}
    if size:
        component["size"] = size
    node.setdefault("components", []).append(component)


def _visit(node):
    paint = _renderer(node)
    types = {c.get("type") for c in node.get("components", [])}
    surface = SURFACE_OF_TEXTURE.get(paint.get("texture")) if paint else None
    if surface and surface != "grass" and paint.get("mesh") == "plane" and "center" not in paint \
            and not types & set(COLLIDERS):
        _tag(node, surface, [paint["size"][0], paint["size"][2]])
    elif surface and types & set(COLLIDERS):
        _tag(node, surface)
    for child in node.get("children", []):
        _visit(child)


def tag(scene, groups):
    """`groups`: top-level object name -> the surface of the colliders under it."""
    for o in scene["objects"]:
        _strip(o)
    for o in scene["objects"]:
        if o["name"] in groups:
            _tag(o, groups[o["name"]])
        _visit(o)
    return scene
