"""Recognition development set: random scores, engraving, truth, degrading and scoring."""
