"""The dialogs' pictures found by path: the lines under the Re-link parts
and System Manager lists that lead from the rows' visibility boxes to the
"Visibility" label and on to the voice boxes."""

LINE = "#7f7f7f"


def visibility_corner():
    """16 x 20: down from the check-box column, then right to the label."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="16" height="20" viewBox="0 0 16 20">'
            f'<path d="M 8 0 V 10.5 H 16" fill="none" stroke="{LINE}" stroke-width="1"/></svg>\n')


def visibility_run():
    """120 x 20: on from the label towards the voice boxes, up at its end."""
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="120" height="20" viewBox="0 0 120 20">'
            f'<path d="M 0 10.5 H 119.5 V 4" fill="none" stroke="{LINE}" stroke-width="1"/></svg>\n')


def dialog_pictures():
    """Every picture by its resource path."""
    return {
        "icons/other/relinkVisibilityLine.svg": visibility_corner(),
        "icons/other/systemVisibilityLine.svg": visibility_run(),
    }
