// The app's activity: SDL's own, told which native libraries to load (in that order: each
// needs the ones before it) and holding the audio focus while the game is on the screen.
// Goes to app/src/main/java/org/velocore/ride/ of SDL's android-project; the manifest's
// activity names it (docs/android.md).
package org.velocore.ride;

import android.content.Context;
import android.media.AudioManager;

import org.libsdl.app.SDLActivity;

public class VelocoreActivity extends SDLActivity {
    @Override
    protected String[] getLibraries() {
        return new String[] {"c++_shared", "SDL2", "openal", "main"};
    }

    @Override
    protected void onResume() {
        super.onResume();
        audio().requestAudioFocus(null, AudioManager.STREAM_MUSIC, AudioManager.AUDIOFOCUS_GAIN);
    }

    @Override
    protected void onPause() {
        // The game pauses its own sound device on the background event; this hands the
        // focus back to whatever else wants to play.
        audio().abandonAudioFocus(null);
        super.onPause();
    }

    private AudioManager audio() {
        return (AudioManager) getSystemService(Context.AUDIO_SERVICE);
    }
}
