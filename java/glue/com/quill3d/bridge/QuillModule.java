package com.quill3d.bridge;

/**
 * The module's start-up and frames, for the host's render view (a GLSurfaceView with an OpenGL ES
 * 3.0 context, or any view that keeps a GL context current on one render thread). Call every
 * method on that render thread: it is the module's main thread, where its frames and its model
 * live. Host commands, answers and alert presses keep coming from any thread.
 *
 * <pre>
 * QuillPlayerAgent.quillEngineMgr = engineMgr;      // before the first onSurfaceCreated
 * System.loadLibrary("quill_android");
 * view.setEGLContextClientVersion(3);
 * view.setRenderer(new GLSurfaceView.Renderer() {
 *     public void onSurfaceCreated(GL10 gl, EGLConfig c) { QuillModule.onSurfaceCreated(getFilesDir().getPath()); }
 *     public void onSurfaceChanged(GL10 gl, int w, int h) { QuillModule.onSurfaceChanged(w, h); }
 *     public void onDrawFrame(GL10 gl) { QuillModule.onDrawFrame(); }
 * });
 * // Activity.onPause:   view.queueEvent(QuillModule::onPause); view.onPause();
 * // Activity.onResume:  view.onResume(); view.queueEvent(QuillModule::onResume);
 * // Activity.onDestroy: view.queueEvent(QuillModule::onDestroy);
 * // View.onTouchEvent (on the UI thread): for the action's pointer, or every pointer on a move,
 * //   QuillModule.onTouch(e.getPointerId(i), phase, e.getX(i), e.getY(i));
 * //   with ACTION_DOWN and ACTION_POINTER_DOWN as TOUCH_DOWN, ACTION_MOVE as TOUCH_MOVE,
 * //   ACTION_UP and ACTION_POINTER_UP as TOUCH_UP, ACTION_CANCEL (every pointer) as TOUCH_CANCEL.
 * </pre>
 */
public final class QuillModule {
    /** Phases of {@link #onTouch}. */
    public static final int TOUCH_DOWN = 0;
    public static final int TOUCH_MOVE = 1;
    public static final int TOUCH_UP = 2;
    public static final int TOUCH_CANCEL = 3;

    private QuillModule() {}

    /**
     * The render surface is ready (its GL context current on this thread). The first call builds
     * the module: it reads the host objects from {@code QuillPlayerAgent.quillEngineMgr}, opens the
     * resource archive from its "mainBundlePath", keeps the per-user settings in
     * {@code dataFolder} (the app's files folder) and reports "onQuillAwake". A later call (a new
     * context after the old one was lost) only renews the module's GL objects.
     *
     * @return false when the module could not draw on this context (logged).
     */
    public static native boolean onSurfaceCreated(String dataFolder);

    /** The surface's size in pixels (also the module's screen size). */
    public static native void onSurfaceChanged(int width, int height);

    /** One frame: the host's queued commands and answers, the module's update, drawing. */
    public static native void onDrawFrame();

    /** The app goes to the background ("interaction_time", then "onQuillPause"). */
    public static native void onPause();

    /** The app comes back ("onQuillResume"). */
    public static native void onResume();

    /**
     * One pointer of the render view's touch: its id (stable while it is down), the phase, and
     * its point in view pixels from the top-left corner. Any thread; the next frame reads it.
     */
    public static native void onTouch(int pointerId, int phase, float x, float y);

    /**
     * The host leaves the module: teardown ("onQuillDestroy"), and the module's GL objects are
     * freed while the context is still current. A later onSurfaceCreated builds the module anew.
     */
    public static native void onDestroy();
}
