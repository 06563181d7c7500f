program Demo;

uses
  Vcl.Forms,
  Inventory in 'Inventory.pas',
  MainForm in 'MainForm.pas' {FormMain};

{$R *.res}

begin
  Application.Initialize;
  Application.CreateForm(TFormMain, FormMain);
  Application.Run;
end.
