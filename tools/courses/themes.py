"""The looks of the courses: sky and fog, the track, the fields beside it and what stands in them."""

# New materials the courses use, written with them (Materials/Courses); the rest are the shared course materials.
MATERIALS = {
    "Spike": {"shader": "lit", "color": [0.78, 0.8, 0.84, 1]},
    "Steel": {"shader": "lit", "color": [0.62, 0.66, 0.72, 1]},
    "Water": {"shader": "lit", "color": [0.2, 0.55, 0.85, 0.55], "blend": "alpha"},
    "SeaFloor": {"shader": "lit", "color": [0.86, 0.8, 0.6, 1]},
    "Moss": {"shader": "lit", "color": [0.38, 0.55, 0.3, 1]},
    "DuskGrass": {"shader": "lit", "color": [0.34, 0.3, 0.46, 1]},
    "Basalt": {"shader": "lit", "color": [0.2, 0.18, 0.2, 1]},
    "Ember": {"shader": "lit", "color": [0.95, 0.36, 0.12, 1]},
    "Cloud": {"shader": "lit", "color": [0.96, 0.97, 1.0, 1]},
    "Valley": {"shader": "lit", "color": [0.42, 0.6, 0.4, 1]},
    "Marble": {"shader": "lit", "color": [0.9, 0.88, 0.84, 1]},
    "Cactus": {"shader": "lit", "color": [0.3, 0.58, 0.32, 1]},
    "NightField": {"shader": "lit", "color": [0.12, 0.16, 0.26, 1]},
    "Lantern": {"shader": "lit", "color": [1.0, 0.86, 0.45, 1]},
}

THEMES = {
    "meadow": {"sky": [0.62, 0.82, 0.98, 1], "ambient": [0.5, 0.52, 0.56, 1], "fog": (35, 130),
               "track": "Track", "field": "Grass", "curb": "CurbWhite", "decor": "trees"},
    "orchard": {"sky": [0.7, 0.86, 0.9, 1], "ambient": [0.52, 0.54, 0.52, 1], "fog": (40, 140),
                "track": "Sand", "field": "Moss", "curb": "CurbCream", "decor": "trees"},
    "canyon": {"sky": [0.98, 0.7, 0.5, 1], "ambient": [0.55, 0.48, 0.46, 1], "fog": (35, 130),
               "track": "Clay", "field": "Sand", "curb": "CurbCream", "decor": "rocks"},
    "desert": {"sky": [0.96, 0.84, 0.6, 1], "ambient": [0.58, 0.52, 0.46, 1], "fog": (40, 150),
               "track": "Clay", "field": "Sand", "curb": "CurbWhite", "decor": "cactus"},
    "glacier": {"sky": [0.3, 0.34, 0.58, 1], "ambient": [0.42, 0.44, 0.56, 1], "fog": (35, 130),
                "track": "Ice", "field": "Snow", "curb": "CurbBlue", "decor": "crystals"},
    "dusk": {"sky": [0.62, 0.46, 0.7, 1], "ambient": [0.48, 0.42, 0.52, 1], "fog": (30, 120),
             "track": "Track", "field": "DuskGrass", "curb": "CurbCream", "decor": "ruins"},
    "volcano": {"sky": [0.55, 0.24, 0.18, 1], "ambient": [0.5, 0.38, 0.34, 1], "fog": (25, 110),
                "track": "StoneDark", "field": "Basalt", "curb": "CurbCream", "decor": "embers"},
    "night": {"sky": [0.14, 0.18, 0.32, 1], "ambient": [0.4, 0.42, 0.5, 1], "fog": (25, 100),
              "track": "Stone", "field": "NightField", "curb": "CurbBlue", "decor": "lanterns"},
    "lagoon": {"sky": [0.5, 0.8, 0.9, 1], "ambient": [0.5, 0.54, 0.58, 1], "fog": (35, 130),
               "track": "SeaFloor", "field": "Sand", "curb": "CurbWhite", "decor": "palms"},
    "sky": {"sky": [0.74, 0.88, 1.0, 1], "ambient": [0.56, 0.58, 0.62, 1], "fog": (30, 140),
            "track": "Stone", "field": "Valley", "curb": "CurbWhite", "decor": "clouds"},
}
