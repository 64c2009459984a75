# The window opens at (200, 99), moved as little as it takes to lie on the screen: at scale 2 on
# a 1024 x 768 screen it moves up; at scale 3 it moves left and up, wholly on a 1024 x 900
# screen; on a 1024 x 768 screen, which it is taller than, its top left corner (title and menu)
# stays on the screen and it fits across.
source "$(dirname "$0")/lib.sh" "$1"

for row in "2048x1536 1" "1024x768 2" "1024x900 3" "1024x768 3"; do
    read -r E2E_SCREEN E2E_SCALE <<<"$row"
    export E2E_SCREEN E2E_SCALE
    e2e_start_x
    e2e_start_app
    screen_w=${E2E_SCREEN%x*}
    screen_h=${E2E_SCREEN#*x}
    where="scale $E2E_SCALE on $E2E_SCREEN: window ${E2E_W}x$E2E_H at ($E2E_X, $E2E_Y)"
    if [ "$E2E_SCALE" = 1 ]; then
        [ "$E2E_X,$E2E_Y" = "200,99" ] || e2e_fail "$where, not at (200, 99)"
    fi
    [ "$E2E_X" -ge 0 ] && [ "$E2E_Y" -ge 0 ] && [ $((E2E_X + E2E_W)) -le "$screen_w" ] ||
        e2e_fail "$where: not on the screen"
    if [ "$E2E_H" -le "$screen_h" ]; then
        [ $((E2E_Y + E2E_H)) -le "$screen_h" ] || e2e_fail "$where: its bottom is off the screen"
        # Moved only as far as needed: its bottom edge on the screen's, or at 99 logical pixels.
        [ $((E2E_Y + E2E_H)) = "$screen_h" ] || [ "$E2E_Y" = $((99 * E2E_SCALE)) ] ||
            e2e_fail "$where: moved further than needed"
    else
        [ "$E2E_Y" = 0 ] || e2e_fail "$where: taller than the screen but not at its top"
    fi
    e2e_stop_app
    e2e_stop_x
done
echo ok
