package com.quill3d.standin;

import com.quill3d.bridge.QuillModule;

/**
 * What a host app's activity and its render view do with the module, for the native tests. The
 * calling thread stands for the view's render thread (its GL context is current there), so every
 * method here runs the module on the calling thread, as a GLSurfaceView's renderer would.
 */
public final class StandInActivity {
    private StandInActivity() {}

    /** Activity.onCreate: a fresh host whose engine manager names the archive folder and theme. */
    public static void create(String bundlePath, boolean darkMode) { Driver.reset(bundlePath, darkMode); }

    /** Renderer.onSurfaceCreated, with the app's files folder. */
    public static boolean surfaceCreated(String filesFolder) { return QuillModule.onSurfaceCreated(filesFolder); }

    /** Renderer.onSurfaceChanged. */
    public static void surfaceChanged(int width, int height) { QuillModule.onSurfaceChanged(width, height); }

    /** Renderer.onDrawFrame, {@code frames} times. */
    public static void drawFrames(int frames) {
        for (int i = 0; i < frames; i++) QuillModule.onDrawFrame();
    }

    /** Activity.onPause: queued on the render thread before the view pauses. */
    public static void pause() { QuillModule.onPause(); }

    /** Activity.onResume. */
    public static void resume() { QuillModule.onResume(); }

    /** Activity.onDestroy. */
    public static void destroy() { QuillModule.onDestroy(); }

    /** View.onTouchEvent's report of one pointer (view pixels from the top left), from the UI thread. */
    public static void touch(int pointerId, int phase, float x, float y) throws InterruptedException {
        Thread ui = new Thread(() -> QuillModule.onTouch(pointerId, phase, x, y), "stand-in UI thread");
        ui.start();
        ui.join();
    }

    /** Activity.onPause sent straight from the UI thread, without queueEvent. */
    public static void pauseFromUiThread() throws InterruptedException {
        Thread ui = new Thread(QuillModule::onPause, "stand-in UI thread");
        ui.start();
        ui.join();
    }
}
