"""The humanoid characters' content: rig, skinned body mesh, props, clips, controller graphs, skins and portraits."""
