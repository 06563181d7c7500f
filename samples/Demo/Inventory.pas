unit Inventory;

interface

uses
  System.SysUtils, System.Classes;

type
  TStockItem = class
  private
    FName: string;
    FQuantity: Integer;
    FUnused: Double;
  public
    constructor Create(const AName: string; AQuantity: Integer);
    function IsLow(Limit: Integer): Boolean;
    property Name: string read FName;
    property Quantity: Integer read FQuantity write FQuantity;
  end;

  TInventory = class
  private
    FItems: TList;
  public
    constructor Create;
    destructor Destroy; override;
    procedure Add(Item: TStockItem);
    function CountLow(Limit: Integer): Integer;
    function Describe(Index: Integer): string;
  end;

implementation

constructor TStockItem.Create(const AName: string; AQuantity: Integer);
begin
  FName := AName;
  FQuantity := AQuantity;
end;

function TStockItem.IsLow(Limit: Integer): Boolean;
begin
  if FQuantity < Limit then
    Result := True
  else
    Result := False;
end;

constructor TInventory.Create;
begin
  inherited Create;
  FItems := TList.Create;
end;

destructor TInventory.Destroy;
begin
  FItems.Free;
  inherited;
end;

procedure TInventory.Add(Item: TStockItem);
begin
  FItems.Add(Item);
end;

function TInventory.CountLow(Limit: Integer): Integer;
var
  I, Unused: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    if TStockItem(FItems[I]).IsLow(Limit) then
      Inc(Result);
end;

function TInventory.Describe(Index: Integer): string;
var
  Item: TStockItem;
  List: TStringList;
begin
  List := TStringList.Create;
  Item := TStockItem(FItems[Index]);
  List.Add(Item.Name);
  List.Add(IntToStr(Item.Quantity));
  Result := List.CommaText;
end;

end.
